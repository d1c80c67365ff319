// The pagination bar of a grid whose pages come from the database: it moves by the links of the
// paged result and asks the page for another request.
import type { Pagination } from '../../data/paged-query';
import { PagerControls } from './pager-controls';

/** What a grid page asks its query for; the page number counts from 1. */
export interface PageRequest {
  readonly per_page: number;
  readonly page: number;
}

/** Where every grid page starts. */
export const FIRST_GRID_PAGE: PageRequest = { per_page: 12, page: 1 };

interface PaginationDataProps {
  readonly pagination: Pagination;
  readonly onPageRequest: (request: PageRequest) => void;
}

export function PaginationData({ pagination: { meta, links }, onPageRequest }: PaginationDataProps) {
  return (
    <PagerControls
      pageSize={meta.perPage}
      // A new size keeps the page number, even when that page no longer exists.
      onPageSizeChange={(size) => onPageRequest({ per_page: size, page: meta.currentPage })}
      pageNumber={meta.currentPage}
      pageCount={meta.totalPages}
      targets={{ first: links.first, previous: links.prev, next: links.next, last: links.last }}
      onGo={(page) => onPageRequest({ page, per_page: meta.perPage })}
    />
  );
}
