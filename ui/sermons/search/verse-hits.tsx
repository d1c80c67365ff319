import { useVirtualizer } from '@tanstack/react-virtual';
import { Fragment, memo, useEffect, useMemo, useRef } from 'react';
import { splitHighlights } from './highlight';
import { plainTextOf } from './plain-text';
import type { VerseSearchHit } from './verse-search-query';

interface VerseHitProps {
  readonly hit: VerseSearchHit;
  readonly term: string;
  onActivate(hit: VerseSearchHit): void;
}

const VerseHit = memo(function VerseHit({ hit, term, onActivate }: VerseHitProps) {
  const pieces = useMemo(() => splitHighlights(plainTextOf(hit), term), [hit, term]);
  return (
    <button
      type="button"
      onClick={() => onActivate(hit)}
      data-verse-hit={hit.id}
      className="w-full rounded-lg px-3 py-2 text-left leading-relaxed outline-none transition-colors hover:bg-ocean/10 focus-visible:bg-ocean/10 focus-visible:ring-2 focus-visible:ring-ocean dark:hover:bg-white/10 dark:focus-visible:bg-white/10"
    >
      <span className="mr-1 whitespace-nowrap rounded bg-indigo px-1.5 py-0.5 align-baseline text-[0.8em] font-semibold tabular-nums text-white dark:bg-white dark:text-indigo">
        [t{hit.sermon_number}.v{hit.number}]
      </span>{' '}
      {pieces.map((piece, index) =>
        piece.match ? (
          <mark key={index} className="rounded-sm bg-yellow-300 text-black dark:bg-yellow-400">
            {piece.text}
          </mark>
        ) : (
          <Fragment key={index}>{piece.text}</Fragment>
        ),
      )}
    </button>
  );
});

interface VerseHitsProps {
  readonly hits: readonly VerseSearchHit[];
  readonly term: string;
  readonly fontSize: number;
  readonly label: string;
  onActivate(hit: VerseSearchHit): void;
}

// Only the hits in view are in the document: a one-letter term finds most of the verses.
export function VerseHits({ hits, term, fontSize, label, onActivate }: VerseHitsProps) {
  const scrollRef = useRef<HTMLDivElement>(null);
  const virtualizer = useVirtualizer({
    count: hits.length,
    getScrollElement: () => scrollRef.current,
    // About two lines of text and the row's padding; each hit is measured once shown.
    estimateSize: () => Math.round(fontSize * 1.625 * 2 + 20),
    getItemKey: (index) => hits[index]?.id ?? index,
    overscan: 8,
  });

  // New hits start at the top.
  useEffect(() => {
    virtualizer.scrollToOffset(0);
  }, [hits, virtualizer]);

  return (
    <div ref={scrollRef} className="min-h-0 flex-1 overflow-y-auto overscroll-contain px-2 pb-3" style={{ fontSize }}>
      <div role="list" aria-label={label} className="relative w-full" style={{ height: virtualizer.getTotalSize() }}>
        {virtualizer.getVirtualItems().map((item) => (
          <div
            key={item.key}
            role="listitem"
            data-index={item.index}
            ref={virtualizer.measureElement}
            className="absolute left-0 top-0 w-full border-b border-line/15 py-0.5 last:border-b-0"
            style={{ transform: `translateY(${item.start}px)` }}
          >
            <VerseHit hit={hits[item.index]!} term={term} onActivate={onActivate} />
          </div>
        ))}
      </div>
    </div>
  );
}
