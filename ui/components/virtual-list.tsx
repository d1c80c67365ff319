import { useVirtualizer } from '@tanstack/react-virtual';
import { useCallback, useEffect, useId, useRef, useState, type HTMLAttributes, type KeyboardEvent, type ReactNode } from 'react';
import { cn } from './cn';

interface VirtualListProps<T> extends Omit<HTMLAttributes<HTMLDivElement>, 'children'> {
  readonly items: readonly T[];
  /** the accessible name of the list */
  readonly label: string;
  /** a row's height until it has been shown and measured */
  readonly estimateSize: number;
  /** rows kept in the document beyond each edge of the view */
  readonly overscan: number;
  /**
   * What keeps a row's measured height when the rows change; by default its place, for a list that
   * only grows at its end. Give a function that lives as long as the list: a new one makes the list
   * work out the place of every row again.
   */
  readonly itemKey?: (item: T) => string | number;
  /** the chosen row: marked selected and brought into view whenever it changes; -1 for none */
  readonly selectedIndex?: number;
  /** a row was chosen, by a click, Enter or Space */
  readonly onActivate: (item: T, index: number) => void;
  /** classes of the box around each row */
  readonly itemClassName?: string;
  readonly renderItem: (item: T, index: number) => ReactNode;
}

const STEP_KEYS = new Set(['ArrowDown', 'ArrowUp', 'Home', 'End', 'PageDown', 'PageUp']);
const CHOOSE_KEYS = new Set(['Enter', ' ']);

/**
 * A list to choose from that holds only the rows in view (and a few beyond) in the document, so
 * that thousands of rows scroll as lightly as ten; rows may differ in height, each measured once
 * shown. For the keyboard it is one tab stop: the arrows, Home, End, Page Up and Page Down move
 * the active row (told to screen readers by aria-activedescendant, as a focused row could scroll
 * out of the document), and Enter or Space chooses it.
 */
export function VirtualList<T>({
  items,
  label,
  estimateSize,
  overscan,
  itemKey,
  selectedIndex = -1,
  onActivate,
  itemClassName,
  renderItem,
  className,
  ...box
}: VirtualListProps<T>) {
  const scrollRef = useRef<HTMLDivElement>(null);
  const optionId = useId();
  const [active, setActive] = useState(-1);
  // The virtualizer works out the place of every row again whenever its key function changes:
  // on each render with an inline one, which cost a keystroke tens of milliseconds in a list of
  // 165,000 hits.
  const getItemKey = useCallback(
    (index: number) => {
      const item = items[index];
      return item === undefined || !itemKey ? index : itemKey(item);
    },
    [items, itemKey],
  );
  const virtualizer = useVirtualizer({
    count: items.length,
    getScrollElement: () => scrollRef.current,
    estimateSize: () => estimateSize,
    getItemKey,
    overscan,
  });

  useEffect(() => {
    if (selectedIndex >= 0) virtualizer.scrollToIndex(selectedIndex, { align: 'auto' });
  }, [selectedIndex, virtualizer]);

  // A shorter list (a new search) must not leave the active row beyond its end.
  const activeIndex = Math.min(active, items.length - 1);
  const moveTo = (index: number) => {
    const next = Math.max(0, Math.min(index, items.length - 1));
    setActive(next);
    virtualizer.scrollToIndex(next, { align: 'auto' });
  };

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (items.length === 0 || event.altKey || event.ctrlKey || event.metaKey) return;
    const page = Math.max(1, Math.floor((scrollRef.current?.clientHeight ?? 0) / estimateSize) - 1);
    const from = activeIndex >= 0 ? activeIndex : Math.max(selectedIndex, 0);
    if (STEP_KEYS.has(event.key)) {
      event.preventDefault();
      const targets: Record<string, number> = {
        ArrowDown: activeIndex >= 0 ? from + 1 : from,
        ArrowUp: from - 1,
        Home: 0,
        End: items.length - 1,
        PageDown: from + page,
        PageUp: from - page,
      };
      moveTo(targets[event.key] ?? from);
    } else if (CHOOSE_KEYS.has(event.key) && activeIndex >= 0) {
      event.preventDefault();
      onActivate(items[activeIndex]!, activeIndex);
    }
  };

  return (
    <div
      ref={scrollRef}
      role="listbox"
      tabIndex={items.length > 0 ? 0 : -1}
      aria-label={label}
      aria-activedescendant={activeIndex >= 0 ? `${optionId}-${activeIndex}` : undefined}
      onKeyDown={onKeyDown}
      // The keyboard starts from the chosen row.
      onFocus={() => activeIndex < 0 && selectedIndex >= 0 && setActive(selectedIndex)}
      className={cn('group/listbox min-h-0 flex-1 overflow-y-auto overscroll-contain outline-none', className)}
      {...box}
    >
      <div role="presentation" className="relative w-full" style={{ height: virtualizer.getTotalSize() }}>
        {virtualizer.getVirtualItems().map((row) => (
          <div
            key={row.key}
            id={`${optionId}-${row.index}`}
            role="option"
            aria-selected={row.index === selectedIndex}
            data-active={row.index === activeIndex || undefined}
            data-index={row.index}
            ref={virtualizer.measureElement}
            onClick={() => {
              setActive(row.index);
              onActivate(items[row.index]!, row.index);
            }}
            className={cn(
              'absolute left-0 top-0 w-full cursor-pointer rounded-lg group-focus-visible/listbox:data-[active]:ring-2 group-focus-visible/listbox:data-[active]:ring-inset group-focus-visible/listbox:data-[active]:ring-ocean dark:group-focus-visible/listbox:data-[active]:ring-white/70',
              itemClassName,
            )}
            style={{ transform: `translateY(${row.start}px)` }}
          >
            {renderItem(items[row.index]!, row.index)}
          </div>
        ))}
      </div>
    </div>
  );
}
