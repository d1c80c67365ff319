import { useQuery, useQueryClient } from '@tanstack/react-query';
import { Fragment, memo, useCallback, useMemo } from 'react';
import { VirtualList } from '../../components/virtual-list';
import { splitHighlights } from './highlight';
import { plainTextOf } from './plain-text';
import { batchIdsAt, hitAt, verseHitRowsQueryOptions, type VerseSearchHit, type VerseSearchIds } from './verse-search-query';

interface VerseHitProps {
  readonly hit: VerseSearchHit;
  readonly term: string;
}

// The plain text and its marks are worked out here, for the hits shown, never for all of them.
const VerseHit = memo(function VerseHit({ hit, term }: VerseHitProps) {
  const pieces = useMemo(() => splitHighlights(plainTextOf(hit), term), [hit, term]);
  return (
    // The hit takes the direction of its verse: the badge, kept apart, does not decide it, so an
    // Arabic hit reads from the right with its badge first.
    <div
      dir="auto"
      data-verse-hit={hit.id}
      className="w-full rounded-lg px-3 py-2 text-start leading-relaxed transition-colors hover:bg-ocean/10 dark:hover:bg-white/10"
    >
      <span
        dir="ltr"
        className="whitespace-nowrap rounded bg-indigo px-1.5 py-0.5 align-baseline text-[0.8em] font-semibold tabular-nums text-white dark:bg-white dark:text-indigo"
      >
        [t{hit.sermon_number}.v{hit.number}]
      </span>{' '}
      <span>
        {pieces.map((piece, index) =>
          piece.match ? (
            <mark key={index} className="rounded-sm bg-yellow-300 text-black dark:bg-yellow-400">
              {piece.text}
            </mark>
          ) : (
            <Fragment key={index}>{piece.text}</Fragment>
          ),
        )}
      </span>
    </div>
  );
});

interface HitRowProps {
  readonly search: VerseSearchIds;
  readonly index: number;
  readonly term: string;
  readonly height: number;
}

// A hit's row comes with its batch; until then an empty row of the estimated height holds its place.
const HitRow = memo(function HitRow({ search, index, term, height }: HitRowProps) {
  const rows = useQuery(verseHitRowsQueryOptions(search.db, term, batchIdsAt(search.ids, index)));
  const hit = hitAt(search.ids, index, rows.data);
  return hit ? <VerseHit hit={hit} term={term} /> : <div data-verse-hit-pending style={{ height }} />;
});

interface VerseHitsProps {
  readonly search: VerseSearchIds;
  readonly term: string;
  readonly fontSize: number;
  readonly label: string;
  readonly onActivate: (hit: VerseSearchHit) => void;
}

// Only the hits in view are in the document, and only their rows are asked for: a one-letter term
// finds most of the verses. The list grows while the ids stream in, only at its end, so a hit
// keeps its place as its key; the hits of a new term start at the top, in a list of their own.
export function VerseHits({ search, term, fontSize, label, onActivate }: VerseHitsProps) {
  const client = useQueryClient();
  // About two lines of text and the row's padding.
  const estimate = Math.round(fontSize * 1.625 * 2 + 20);
  // A hit whose row has not come yet cannot be opened.
  const activate = useCallback(
    (_: number, index: number) => {
      const rows = client.getQueryData(verseHitRowsQueryOptions(search.db, term, batchIdsAt(search.ids, index)).queryKey);
      const hit = hitAt(search.ids, index, rows);
      if (hit) onActivate(hit);
    },
    [client, search, term, onActivate],
  );
  return (
    <VirtualList
      key={term}
      items={search.ids}
      label={label}
      estimateSize={estimate}
      overscan={3}
      className="px-2 pb-3"
      style={{ fontSize }}
      itemClassName="border-b border-line/15 py-0.5 last:border-b-0"
      onActivate={activate}
      renderItem={(_, index) => <HitRow search={search} index={index} term={term} height={estimate} />}
    />
  );
}
