import { memo, useLayoutEffect, useRef } from 'react';
import type { Citation } from './citations';
import { CitationChips } from './citation-chips';
import { markedVerseNodes } from './verse-html';
import { VerseLinksRow } from './verse-links-row';
import type { Verse } from './verse-record';

interface VerseBlockProps {
  readonly verse: Verse;
  /** the verse's content, sanitised */
  readonly content: DocumentFragment;
  readonly fontSize: number;
  readonly highlighted: boolean;
  /** '' marks nothing */
  readonly markTerm: string;
  readonly onCitation: (citation: Citation) => void;
}

// The verse's number in bold, then a copy of its sanitised content, marked: nodes made here and
// left alone by React, which would take longer to make the same few elements for every verse.
function VerseLine({ number, content, markTerm }: { readonly number: number } & Pick<VerseBlockProps, 'content' | 'markTerm'>) {
  const line = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    const numberElement = document.createElement('strong');
    numberElement.textContent = String(number);
    const text = document.createElement('span');
    text.append(markedVerseNodes(content, markTerm));
    line.current?.replaceChildren(numberElement, ' ', text);
  }, [number, content, markTerm]);
  return <div ref={line} dir="auto" />;
}

// Its height before it has been laid out: about as many lines as its text fills in the reader's
// width, once it is near the view it is measured (see verses-laid-out in sermon-body.tsx).
const CHARACTERS_PER_LINE_AT_16PX = 100;
function estimatedHeight(verse: Verse, fontSize: number): string {
  const lines = Math.max(1, Math.ceil((verse.content.length * fontSize) / (16 * CHARACTERS_PER_LINE_AT_16PX)));
  const extras = (verse.title ? 1 : 0) + (verse.verse_links?.length ? 1 : 0) + (verse.concordances ? 1 : 0);
  return `auto calc(${(lines + extras) * 1.625}em + 1rem)`;
}

// Written out rather than merged by cn(): nothing in them overrides anything, and merging took
// longer than the rest of a verse.
const VERSE_CLASS =
  'rounded-lg px-3 py-2 leading-relaxed transition-colors duration-300 [content-visibility:auto] group-data-[verses-laid-out]/verses:[content-visibility:visible]';
const HIGHLIGHTED_CLASS = 'bg-indigo text-white dark:bg-yellow-300 dark:text-black';

// Memoised: a search or a new chosen verse re-renders only the verses whose marks or highlight
// change, so even the longest sermon stays whole on the page. Off screen, a verse is neither
// styled nor laid out until it comes near the view or the in-page find reaches it.
export const VerseBlock = memo(function VerseBlock({ verse, content, fontSize, highlighted, markTerm, onCitation }: VerseBlockProps) {
  const citations = verse.concordances?.concordance ?? [];
  return (
    <section
      data-verse-number={verse.number}
      aria-current={highlighted ? 'true' : undefined}
      style={{ fontSize, containIntrinsicSize: estimatedHeight(verse, fontSize) }}
      className={highlighted ? `${VERSE_CLASS} ${HIGHLIGHTED_CLASS}` : VERSE_CLASS}
    >
      {/* Each block takes the direction of its own text: an Arabic verse reads from the right,
          its number before it and its full stop at its end. */}
      {verse.title && (
        <h3 dir="auto" className="mb-1 font-bold">
          {verse.title}
        </h3>
      )}
      <VerseLine number={verse.number} content={content} markTerm={markTerm} />
      {verse.verse_links && verse.verse_links.length > 0 && <VerseLinksRow links={verse.verse_links} sermonId={verse.sermon_id} />}
      {citations.length > 0 && <CitationChips citations={citations} onCitation={onCitation} />}
    </section>
  );
});
