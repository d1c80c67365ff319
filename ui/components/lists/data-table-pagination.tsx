// The pagination bar of a DataTable: row count, page size and page buttons over pages held in
// memory.
import type { Table } from '@tanstack/react-table';
import { useTranslation } from 'react-i18next';
import { PagerControls } from './pager-controls';
import { pageIndexKeepingFirstRow, tablePageTargets } from './paging';

export function DataTablePagination<TData>({ table }: { table: Table<TData> }) {
  const { t } = useTranslation();
  const { pageIndex, pageSize } = table.getState().pagination;
  const pageCount = table.getPageCount();
  return (
    <PagerControls
      leading={
        <p className="whitespace-nowrap text-muted tabular-nums">
          {table.getCoreRowModel().rows.length} {t('table.row')}
        </p>
      }
      pageSize={pageSize}
      onPageSizeChange={(size) =>
        table.setPagination((old) => ({ pageIndex: pageIndexKeepingFirstRow(old.pageIndex, old.pageSize, size), pageSize: size }))
      }
      pageNumber={pageIndex + 1}
      pageCount={pageCount}
      targets={tablePageTargets(pageIndex, pageCount)}
      onGo={(index) => table.setPageIndex(index)}
    />
  );
}
