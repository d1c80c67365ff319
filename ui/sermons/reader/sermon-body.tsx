import { useMemo } from 'react';
import { cn } from '../../components/cn';
import type { Citation } from './citations';
import { SERMON_WITH_CLOSING_IMAGE, type SermonPicture } from './sermon-image';
import type { Sermon } from './sermon-record';
import { verseFragments, verseMarkTerm } from './verse-html';
import { VerseBlock } from './verse-block';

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
// verse must see them all.
export function SermonBody({ sermon, picture, fontSize, highlighted, search, onCitation }: SermonBodyProps) {
  const fragments = useMemo(() => verseFragments(sermon.verses.map((verse) => verse.content)), [sermon.verses]);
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
      {sermon.verses.map((verse, index) => {
        const isHighlighted = verse.number === highlighted;
        return (
          <VerseBlock
            key={verse.id}
            verse={verse}
            content={fragments[index]!}
            fontSize={fontSize}
            highlighted={isHighlighted}
            markTerm={verseMarkTerm(search, isHighlighted)}
            onCitation={onCitation}
          />
        );
      })}
      {sermon.similar_sermon && (
        <p dir="auto" data-similar-sermon className="mt-4 border-t border-line/30 px-3 pt-4 italic text-muted">
          {sermon.similar_sermon}
        </p>
      )}
      {imageAtEnd && image}
    </div>
  );
}
