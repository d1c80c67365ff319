// Arithmetic shared by the two pagination bars: the page sizes on offer, the page that keeps the
// reader's place when the size changes, and where each of the four buttons leads.

/** Rows per page offered by both bars; the grid pages start at 12, which is not among them. */
export const PAGE_SIZES: readonly number[] = [10, 20, 30, 40, 50, 100, 150, 200, 500, 1000, 2000, 5000];

/** The page that holds the old page's first row once pages hold `newSize` rows (indices from 0). */
export function pageIndexKeepingFirstRow(pageIndex: number, oldSize: number, newSize: number): number {
  return Math.floor((pageIndex * oldSize) / newSize);
}

/** Where the first, previous, next and last buttons lead; null disables the button. */
export interface PageTargets {
  readonly first: number | null;
  readonly previous: number | null;
  readonly next: number | null;
  readonly last: number | null;
}

/** Targets for pages held in memory, as page indices from 0; no pages means nowhere to go. */
export function tablePageTargets(pageIndex: number, pageCount: number): PageTargets {
  const hasEarlier = pageIndex > 0;
  const hasLater = pageIndex < pageCount - 1;
  return {
    first: hasEarlier ? 0 : null,
    previous: hasEarlier ? pageIndex - 1 : null,
    next: hasLater ? pageIndex + 1 : null,
    last: hasLater ? pageCount - 1 : null,
  };
}
