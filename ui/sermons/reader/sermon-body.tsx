import { useLayoutEffect, useMemo, useRef, type MouseEvent } from 'react';
import { createPortal } from 'react-dom';
import { cn } from '../../components/cn';
import type { Citation } from './citations';
import { SERMON_WITH_CLOSING_IMAGE, type SermonPicture } from './sermon-image';
import type { Sermon } from './sermon-record';
import { verseFragments } from './verse-html';
import { VerseLinksRow } from './verse-links-row';
import { citationAt, VerseView } from './verse-nodes';

interface SermonBodyProps {
  readonly sermon: Sermon;
  readonly picture: SermonPicture | null;
  readonly fontSize: number;
  readonly highlighted: number | null;
  readonly search: string;
  readonly onCitation: (citation: Citation) => void;
}

/**
 * Scrolls verse `number` smoothly to the middle of the view. Every verse is laid out first: the
 * place of a verse that has not been near the view yet is only an estimate.
 */
export function scrollToVerse(root: HTMLElement | null, number: number) {
  const verses = root?.querySelector('[data-verses]');
  verses?.setAttribute('data-verses-laid-out', '');
  verses?.querySelector(`[data-verse-number="${number}"]`)?.scrollIntoView({ behavior: 'smooth', block: 'center' });
}

// Every verse at once, in the order of the database: the in-page find and the scrolling to a
// verse must see them all. Off screen, a verse is neither styled nor laid out until it comes near
// the view or the in-page find reaches it.
export function SermonBody({ sermon, picture, fontSize, highlighted, search, onCitation }: SermonBodyProps) {
  // Made during the render, once a sermon, so that the links rows have their slots to go into.
  const views = useMemo(() => {
    const fragments = verseFragments(sermon.verses.map((verse) => verse.content));
    return sermon.verses.map((verse, index) => new VerseView(verse, fragments[index]!));
  }, [sermon.verses]);
  const verses = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => verses.current?.replaceChildren(...views.map((view) => view.block)), [views]);
  // A search or a newly chosen verse changes only the verses whose marks or highlight change.
  useLayoutEffect(() => {
    for (const view of views) view.show({ fontSize, highlighted: view.verse.number === highlighted, search });
  }, [views, fontSize, highlighted, search]);
  const followCitation = (event: MouseEvent) => {
    const citation = citationAt(event.target);
    if (citation) onCitation(citation);
  };

  const imageAtEnd = sermon.number === SERMON_WITH_CLOSING_IMAGE;
  // Its size holds the image's box from the first layout on, so nothing below it moves.
  const image = picture && (
    <img
      src={picture.url}
      width={picture.width}
      height={picture.height}
      alt={sermon.title}
      className={cn('h-auto w-full rounded-xl', imageAtEnd ? 'mt-4' : 'mb-3')}
    />
  );
  return (
    <div data-verses className="group/verses flex flex-col gap-1 pt-3">
      {!imageAtEnd && image}
      {/* The verses' own blocks, made by VerseView; the box adds none of its own. */}
      <div ref={verses} className="contents" onClick={followCitation} />
      {views.map(
        ({ verse, linksSlot }) =>
          linksSlot && createPortal(<VerseLinksRow links={verse.verse_links!} sermonId={verse.sermon_id} />, linksSlot, String(verse.id)),
      )}
      {sermon.similar_sermon && (
        <p dir="auto" data-similar-sermon className="mt-4 border-t border-line/30 px-3 pt-4 italic text-muted">
          {sermon.similar_sermon}
        </p>
      )}
      {imageAtEnd && image}
    </div>
  );
}
