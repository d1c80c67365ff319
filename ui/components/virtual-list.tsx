import { useVirtualizer } from '@tanstack/react-virtual';
import { useEffect, useRef, type HTMLAttributes, type ReactNode } from 'react';
import { cn } from './cn';

interface VirtualListProps<T> extends Omit<HTMLAttributes<HTMLDivElement>, 'children'> {
  readonly items: readonly T[];
  /** the accessible name of the list */
  readonly label: string;
  /** a row's height until it has been shown and measured */
  readonly estimateSize: number;
  /** rows kept in the document beyond each edge of the view */
  readonly overscan: number;
  readonly itemKey: (item: T) => string | number;
  /** the row kept in sight: brought into view whenever it changes; -1 for none */
  readonly scrollToIndex?: number;
  /** classes of the box around each row */
  readonly itemClassName?: string;
  readonly renderItem: (item: T, index: number) => ReactNode;
}

/**
 * A scrolling list that holds only the rows in view (and a few beyond) in the document, so that
 * thousands of rows scroll as lightly as ten. Rows may differ in height: each is measured once shown.
 */
export function VirtualList<T>({
  items,
  label,
  estimateSize,
  overscan,
  itemKey,
  scrollToIndex = -1,
  itemClassName,
  renderItem,
  className,
  ...box
}: VirtualListProps<T>) {
  const scrollRef = useRef<HTMLDivElement>(null);
  const virtualizer = useVirtualizer({
    count: items.length,
    getScrollElement: () => scrollRef.current,
    estimateSize: () => estimateSize,
    getItemKey: (index) => {
      const item = items[index];
      return item === undefined ? index : itemKey(item);
    },
    overscan,
  });

  useEffect(() => {
    if (scrollToIndex >= 0) virtualizer.scrollToIndex(scrollToIndex, { align: 'auto' });
  }, [scrollToIndex, virtualizer]);

  return (
    <div ref={scrollRef} className={cn('min-h-0 flex-1 overflow-y-auto overscroll-contain', className)} {...box}>
      <div role="list" aria-label={label} className="relative w-full" style={{ height: virtualizer.getTotalSize() }}>
        {virtualizer.getVirtualItems().map((row) => (
          <div
            key={row.key}
            role="listitem"
            data-index={row.index}
            ref={virtualizer.measureElement}
            className={cn('absolute left-0 top-0 w-full', itemClassName)}
            style={{ transform: `translateY(${row.start}px)` }}
          >
            {renderItem(items[row.index]!, row.index)}
          </div>
        ))}
      </div>
    </div>
  );
}
