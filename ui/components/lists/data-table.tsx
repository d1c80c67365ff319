// A table of rows loaded all at once, sorted and cut into pages in memory, under a filter box
// whose text the page turns into its query's search.
import {
  flexRender,
  getCoreRowModel,
  getPaginationRowModel,
  getSortedRowModel,
  useReactTable,
  type ColumnDef,
  type OnChangeFn,
  type PaginationState,
  type SortingState,
} from '@tanstack/react-table';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { DataTablePagination } from './data-table-pagination';

interface DataTableProps<TData, TValue> {
  readonly columns: ColumnDef<TData, TValue>[];
  /** every row the page will show; none means an empty list */
  readonly data?: TData[];
  readonly search: string;
  readonly onSearchChange: (text: string) => void;
  /** translation key of the filter box's placeholder */
  readonly placeholderKey: string;
}

const NO_ROWS: never[] = [];
const FIRST_PAGE: PaginationState = { pageIndex: 0, pageSize: 10 };

const ARIA_SORT = { asc: 'ascending', desc: 'descending' } as const;

export function DataTable<TData, TValue>({ columns, data, search, onSearchChange, placeholderKey }: DataTableProps<TData, TValue>) {
  const { t } = useTranslation();
  const rows = data ?? NO_ROWS;
  const [sorting, setSorting] = useState<SortingState>([]);
  const [pagination, setPagination] = useState<PaginationState>(FIRST_PAGE);
  const toFirstPage = () => setPagination((old) => ({ ...old, pageIndex: 0 }));

  // New rows or a new sort start again from the first page, in the same render.
  const [rowsSeen, setRowsSeen] = useState(rows);
  if (rowsSeen !== rows) {
    setRowsSeen(rows);
    toFirstPage();
  }
  const onSortingChange: OnChangeFn<SortingState> = (updater) => {
    setSorting(updater);
    toFirstPage();
  };

  const table = useReactTable({
    data: rows,
    columns,
    state: { sorting, pagination },
    onSortingChange,
    onPaginationChange: setPagination,
    getCoreRowModel: getCoreRowModel(),
    getSortedRowModel: getSortedRowModel(),
    getPaginationRowModel: getPaginationRowModel(),
    autoResetPageIndex: false,
  });
  const pageRows = table.getRowModel().rows;
  const placeholder = t(placeholderKey);

  return (
    <div className="flex flex-col gap-3">
      <input
        type="text"
        // Arabic or Persian typed here reads from the right.
        dir="auto"
        value={search}
        onChange={(event) => onSearchChange(event.target.value)}
        placeholder={placeholder}
        aria-label={placeholder}
        className="h-9 w-full max-w-sm rounded-md border border-line/40 bg-surface px-3 text-sm text-foreground outline-none transition placeholder:text-muted focus-visible:border-ocean focus-visible:ring-2 focus-visible:ring-ocean/40 dark:focus-visible:border-white"
      />
      <DataTablePagination table={table} />
      <div className="overflow-x-auto rounded-lg border border-line/30 bg-surface/60 shadow-sm">
        <table className="w-full caption-bottom border-collapse text-sm">
          <thead className="bg-ocean/10 dark:bg-white/5">
            {table.getHeaderGroups().map((group) => (
              <tr key={group.id}>
                {group.headers.map((header) => {
                  const sorted = header.column.getIsSorted();
                  return (
                    <th
                      key={header.id}
                      colSpan={header.colSpan}
                      aria-sort={sorted ? ARIA_SORT[sorted] : undefined}
                      className="h-10 px-3 text-start align-middle font-semibold text-foreground"
                    >
                      {header.isPlaceholder ? null : flexRender(header.column.columnDef.header, header.getContext())}
                    </th>
                  );
                })}
              </tr>
            ))}
          </thead>
          <tbody>
            {pageRows.length > 0 ? (
              pageRows.map((row) => (
                <tr key={row.id} className="border-t border-line/15 transition-colors hover:bg-ocean/5 dark:hover:bg-white/5">
                  {row.getVisibleCells().map((cell) => (
                    <td key={cell.id} className="px-3 py-2 align-middle">
                      {flexRender(cell.column.columnDef.cell, cell.getContext())}
                    </td>
                  ))}
                </tr>
              ))
            ) : (
              <tr className="border-t border-line/15">
                <td colSpan={table.getVisibleLeafColumns().length} className="h-24 text-center text-muted">
                  {t('table.no_result')}
                </td>
              </tr>
            )}
          </tbody>
        </table>
      </div>
    </div>
  );
}
