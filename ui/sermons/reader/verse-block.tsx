import { memo, useMemo } from 'react';
import { cn } from '../../components/cn';
import type { Citation } from './citations';
import { CitationChips } from './citation-chips';
import { markedVerseHtml } from './verse-html';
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

// Memoised: a search or a new chosen verse re-renders only the verses whose marks or highlight
// change, so even the longest sermon stays whole on the page.
export const VerseBlock = memo(function VerseBlock({ verse, content, fontSize, highlighted, markTerm, onCitation }: VerseBlockProps) {
  const html = useMemo(() => markedVerseHtml(content, markTerm), [content, markTerm]);
  const citations = verse.concordances?.concordance ?? [];
  return (
    <section
      data-verse-number={verse.number}
      aria-current={highlighted ? 'true' : undefined}
      style={{ fontSize }}
      className={cn(
        'rounded-lg px-3 py-2 leading-relaxed transition-colors duration-300',
        highlighted && 'bg-indigo text-white dark:bg-yellow-300 dark:text-black',
      )}
    >
      {/* Each block takes the direction of its own text: an Arabic verse reads from the right,
          its number before it and its full stop at its end. */}
      {verse.title && (
        <h3 dir="auto" className="mb-1 font-bold">
          {verse.title}
        </h3>
      )}
      <div dir="auto">
        <strong>{verse.number}</strong> <span dangerouslySetInnerHTML={{ __html: html }} />
      </div>
      {verse.verse_links && verse.verse_links.length > 0 && <VerseLinksRow links={verse.verse_links} sermonId={verse.sermon_id} />}
      {citations.length > 0 && <CitationChips citations={citations} onCitation={onCitation} />}
    </section>
  );
});
