import { memo, type SyntheticEvent } from 'react';
import { cn } from '../../components/cn';
import { VirtualList } from '../../components/virtual-list';
import { MediaActionButtons } from '../../player/media-action-buttons';
import type { SermonRecord } from '../sermon-record';

// A row with a two-line title, a one-line subtitle and the media buttons; rows are measured once shown.
const ROW_ESTIMATE_PX = 112;
// Rows made beyond each edge of the view: a row costs as much as its buttons, and a few are
// enough ahead of the scroll.
const OVERSCAN_ROWS = 3;

// The buttons (and the dialogs they open, portalled but still inside the row for React's events)
// act on their own: a click or a key there does not choose the row.
const keepToButtons = (event: SyntheticEvent) => event.stopPropagation();

const SermonRow = memo(function SermonRow({ sermon, selected }: { sermon: SermonRecord; selected: boolean }) {
  return (
    <div
      data-sermon-number={sermon.number}
      className={cn(
        'flex w-full flex-col gap-0.5 rounded-lg border px-3 py-2 text-left transition-colors',
        selected
          ? 'border-indigo bg-indigo text-white shadow-md dark:border-white/40 dark:bg-white/15'
          : 'border-transparent hover:border-line/30 hover:bg-ocean/10 dark:hover:bg-white/10',
      )}
    >
      <span className="flex w-full items-baseline justify-between gap-2 text-xs">
        <span dir="auto" className={cn('truncate font-semibold', selected ? 'text-white' : 'text-accent')}>
          {sermon.chapter} (Tb.{sermon.number})
        </span>
        {sermon.publication_date && (
          <span className={cn('shrink-0 tabular-nums', selected ? 'text-white/80' : 'text-muted')}>
            {sermon.publication_date}
          </span>
        )}
      </span>
      <span dir="auto" className="line-clamp-2 text-sm font-medium leading-snug">
        {sermon.title}
      </span>
      {sermon.sub_title && (
        <span dir="auto" className={cn('line-clamp-2 text-xs leading-snug', selected ? 'text-white/80' : 'text-muted')}>
          {sermon.sub_title}
        </span>
      )}
      {sermon.audio && (
        <div className="-mb-1 flex justify-end" onClick={keepToButtons} onKeyDown={keepToButtons}>
          <MediaActionButtons record={sermon} type="Sermons" inverted={selected} outOfTabOrder />
        </div>
      )}
    </div>
  );
});

interface SermonRowsProps {
  readonly sermons: readonly SermonRecord[];
  /** the selected sermon's number as typed or chosen */
  readonly selectedNumber: string;
  readonly label: string;
  readonly onActivate: (sermon: SermonRecord) => void;
}

const sermonId = (sermon: SermonRecord) => sermon.id;

// The chosen sermon stays in sight: after a reload, an order change or a jump from the reader.
export function SermonRows({ sermons, selectedNumber, label, onActivate }: SermonRowsProps) {
  const selectedIndex = sermons.findIndex((sermon) => String(sermon.number) === selectedNumber);
  return (
    <VirtualList
      items={sermons}
      label={label}
      estimateSize={ROW_ESTIMATE_PX}
      overscan={OVERSCAN_ROWS}
      itemKey={sermonId}
      selectedIndex={selectedIndex}
      onActivate={onActivate}
      className="px-2 pb-2"
      itemClassName="pb-1"
      data-sermon-rows
      renderItem={(sermon, index) => <SermonRow sermon={sermon} selected={index === selectedIndex} />}
    />
  );
}
