import { memo } from 'react';
import { cn } from '../../components/cn';
import { VirtualList } from '../../components/virtual-list';
import type { SermonRecord } from '../sermon-record';

// A row with a two-line title and a one-line subtitle; rows are measured once shown.
const ROW_ESTIMATE_PX = 84;

interface SermonRowProps {
  readonly sermon: SermonRecord;
  readonly active: boolean;
  readonly onActivate: (sermon: SermonRecord) => void;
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
  readonly onActivate: (sermon: SermonRecord) => void;
}

// The chosen sermon stays in sight: after a reload, an order change or a jump from the reader.
export function SermonRows({ sermons, activeNumber, label, onActivate }: SermonRowsProps) {
  const activeIndex = sermons.findIndex((sermon) => String(sermon.number) === activeNumber);
  return (
    <VirtualList
      items={sermons}
      label={label}
      estimateSize={ROW_ESTIMATE_PX}
      overscan={6}
      itemKey={(sermon) => sermon.id}
      scrollToIndex={activeIndex}
      className="px-2 pb-2"
      itemClassName="pb-1"
      data-sermon-rows
      renderItem={(sermon, index) => (
        <SermonRow sermon={sermon} active={index === activeIndex} onActivate={onActivate} />
      )}
    />
  );
}
