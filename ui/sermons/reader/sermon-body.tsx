import type { Citation } from './citations';
import type { Sermon } from './sermon-record';
import { verseMarkTerm } from './verse-html';
import { VerseBlock } from './verse-block';

// That sermon's image closes it instead of opening it.
const SERMON_WITH_CLOSING_IMAGE = 9;

interface SermonBodyProps {
  readonly sermon: Sermon;
  readonly imageUrl: string | null;
  readonly fontSize: number;
  readonly highlighted: number | null;
  readonly search: string;
  readonly onCitation: (citation: Citation) => void;
}

// Every verse at once, in the order of the database: the in-page find and the scrolling to a
// verse must see them all.
export function SermonBody({ sermon, imageUrl, fontSize, highlighted, search, onCitation }: SermonBodyProps) {
  const imageAtEnd = sermon.number === SERMON_WITH_CLOSING_IMAGE;
  const image = imageUrl && (
    <img src={imageUrl} alt={sermon.title} className={imageAtEnd ? 'mt-4 w-full rounded-xl' : 'mb-3 w-full rounded-xl'} />
  );
  return (
    <div className="flex flex-col gap-1 pt-3">
      {!imageAtEnd && image}
      {sermon.verses.map((verse) => {
        const isHighlighted = verse.number === highlighted;
        return (
          <VerseBlock
            key={verse.id}
            verse={verse}
            fontSize={fontSize}
            highlighted={isHighlighted}
            markTerm={verseMarkTerm(search, isHighlighted)}
            onCitation={onCitation}
          />
        );
      })}
      {sermon.similar_sermon && (
        <p data-similar-sermon className="mt-4 border-t border-line/30 px-3 pt-4 italic text-muted">
          {sermon.similar_sermon}
        </p>
      )}
      {imageAtEnd && image}
    </div>
  );
}
