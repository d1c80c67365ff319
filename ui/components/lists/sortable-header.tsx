// A column header that sorts its column: ascending first, then alternating, never back to
// unsorted.
import type { Column } from '@tanstack/react-table';
import { ArrowDown, ArrowUp, ArrowUpDown } from 'lucide-react';

interface SortableHeaderProps<TData> {
  readonly column: Column<TData>;
  readonly title: string;
}

export function SortableHeader<TData>({ column, title }: SortableHeaderProps<TData>) {
  const sorted = column.getIsSorted();
  const Icon = sorted === 'asc' ? ArrowUp : sorted === 'desc' ? ArrowDown : ArrowUpDown;
  return (
    <button
      type="button"
      onClick={() => column.toggleSorting(sorted === 'asc')}
      className="-mx-2 inline-flex h-8 items-center gap-2 rounded-md px-2 font-semibold outline-none transition-colors hover:bg-ocean/10 focus-visible:ring-2 focus-visible:ring-ocean dark:hover:bg-white/10"
    >
      {title}
      <Icon aria-hidden className="h-4 w-4 opacity-70" />
    </button>
  );
}
