import { useVirtualizer } from '@tanstack/react-virtual';
import { memo, useEffect, useRef } from 'react';
import { cn } from '../../components/cn';
import type { SermonRecord } from '../sermon-record';

// A row with a two-line title and a one-line subtitle; rows are measured once shown.
const ROW_ESTIMATE_PX = 84;

interface SermonRowProps {
  readonly sermon: SermonRecord;
  readonly active: boolean;
  onActivate(sermon: SermonRecord): void;
}

const SermonRow = memo(function SermonRow({ sermon, active, onActivate }: SermonRowProps) {
  return (
    <button
      type="button"
      aria-current={active || undefined}
      onClick={() => onActivate(sermon)}
      data-sermon-number={sermon.number}
      className={cn(
        'flex w-full flex-col gap-0.5 rounded-lg border px-3 py-2 text-left outline-none transition-colors focus-visible:ring-2 focus-visible:ring-ocean',
        active
          ? 'border-indigo bg-indigo text-white shadow-md dark:border-white/40 dark:bg-white/15'
          : 'border-transparent hover:border-line/30 hover:bg-ocean/10 dark:hover:bg-white/10',
      )}
    >
      <span className="flex w-full items-baseline justify-between gap-2 text-xs">
        <span className={cn('truncate font-semibold', active ? 'text-white' : 'text-accent')}>
          {sermon.chapter} (Tb.{sermon.number})
        </span>
        {sermon.publication_date && (
          <span className={cn('shrink-0 tabular-nums', active ? 'text-white/80' : 'text-muted')}>
            {sermon.publication_date}
          </span>
        )}
      </span>
      <span className="line-clamp-2 text-sm font-medium leading-snug">{sermon.title}</span>
      {sermon.sub_title && (
        <span className={cn('line-clamp-2 text-xs leading-snug', active ? 'text-white/80' : 'text-muted')}>
          {sermon.sub_title}
        </span>
      )}
    </button>
  );
});

interface SermonRowsProps {
  readonly sermons: readonly SermonRecord[];
  /** the selected sermon's number as typed or chosen */
  readonly activeNumber: string;
  readonly label: string;
  onActivate(sermon: SermonRecord): void;
}

// Only the rows in view are in the document, so 500 sermons scroll as lightly as ten.
export function SermonRows({ sermons, activeNumber, label, onActivate }: SermonRowsProps) {
  const scrollRef = useRef<HTMLDivElement>(null);
  const virtualizer = useVirtualizer({
    count: sermons.length,
    getScrollElement: () => scrollRef.current,
    estimateSize: () => ROW_ESTIMATE_PX,
    getItemKey: (index) => sermons[index]?.id ?? index,
    overscan: 6,
  });

  // The chosen sermon stays in sight: after a reload, an order change or a jump from the reader.
  const activeIndex = sermons.findIndex((sermon) => String(sermon.number) === activeNumber);
  useEffect(() => {
    if (activeIndex >= 0) virtualizer.scrollToIndex(activeIndex, { align: 'auto' });
  }, [activeIndex, virtualizer]);

  return (
    <div ref={scrollRef} className="min-h-0 flex-1 overflow-y-auto overscroll-contain px-2 pb-2" data-sermon-rows>
      <div role="list" aria-label={label} className="relative w-full" style={{ height: virtualizer.getTotalSize() }}>
        {virtualizer.getVirtualItems().map((item) => {
          const sermon = sermons[item.index]!;
          return (
            <div
              key={item.key}
              role="listitem"
              data-index={item.index}
              ref={virtualizer.measureElement}
              className="absolute left-0 top-0 w-full pb-1"
              style={{ transform: `translateY(${item.start}px)` }}
            >
              <SermonRow sermon={sermon} active={item.index === activeIndex} onActivate={onActivate} />
            </div>
          );
        })}
      </div>
    </div>
  );
}
