import { formatCitation, type Citation } from './citations';
import { markedVerseNodes, verseMarkTerm } from './verse-html';
import type { Verse } from './verse-record';

// A sermon's verse blocks are made here with the DOM, not by React, which took several times as
// long to make the same few elements for every verse of a long sermon. Only a verse's links row,
// which has state of its own, is rendered by React, into the slot left for it.

// Written out rather than merged by cn(): nothing in them overrides anything.
const VERSE_CLASS =
  'rounded-lg px-3 py-2 leading-relaxed transition-colors duration-300 [content-visibility:auto] group-data-[verses-laid-out]/verses:[content-visibility:visible]';
const HIGHLIGHTED_CLASS = 'bg-indigo text-white dark:bg-yellow-300 dark:text-black';
const CHIP_CLASS =
  'rounded-full border border-sky-300 bg-sky-100 px-2.5 py-0.5 text-[0.8em] font-medium text-sky-900 outline-none transition-colors hover:bg-sky-200 focus-visible:ring-2 focus-visible:ring-sky-500 active:scale-95 dark:border-sky-700 dark:bg-sky-900 dark:text-sky-100 dark:hover:bg-sky-800';

// Its height before it has been laid out: about as many lines as its text fills in the reader's
// width, once it is near the view it is measured (see verses-laid-out in sermon-body.tsx).
const CHARACTERS_PER_LINE_AT_16PX = 100;
function estimatedHeight(verse: Verse, fontSize: number): string {
  const lines = Math.max(1, Math.ceil((verse.content.length * fontSize) / (16 * CHARACTERS_PER_LINE_AT_16PX)));
  const extras = (verse.title ? 1 : 0) + (verse.verse_links?.length ? 1 : 0) + (verse.concordances ? 1 : 0);
  return `auto calc(${(lines + extras) * 1.625}em + 1rem)`;
}

const chipCitations = new WeakMap<Element, Citation>();

/** The citation of the chip that `target` is in, if it is in one. */
export function citationAt(target: EventTarget): Citation | undefined {
  const chip = target instanceof Element ? target.closest('[data-citation]') : null;
  return chip ? chipCitations.get(chip) : undefined;
}

function element<K extends keyof HTMLElementTagNameMap>(tag: K, className?: string): HTMLElementTagNameMap[K] {
  const made = document.createElement(tag);
  if (className) made.className = className;
  return made;
}

// One light-blue chip per citation, labelled as the content writes it; the hint says where it leads.
function citationChips(citations: readonly Citation[]): HTMLUListElement {
  const list = element('ul', 'mt-2 flex flex-wrap gap-1.5');
  for (const citation of citations) {
    const chip = element('button', CHIP_CLASS);
    chip.type = 'button';
    chip.title = formatCitation(citation);
    chip.setAttribute('data-citation', '');
    chip.textContent = citation.label;
    chipCitations.set(chip, citation);
    const item = element('li');
    item.append(chip);
    list.append(item);
  }
  return list;
}

/** How a verse is shown: its text size, whether it is the chosen one, and the term marked in it. */
export interface VerseLook {
  readonly fontSize: number;
  readonly highlighted: boolean;
  /** the reader's search; marked only where verseMarkTerm says */
  readonly search: string;
}

/**
 * One verse's block: its heading, its number in bold and a marked copy of its sanitised content,
 * the slot of its links row and its citation chips. Its look is set by `show`, which changes only
 * what differs from the last look, as a search or a newly chosen verse concerns few verses.
 */
export class VerseView {
  readonly block: HTMLElement;
  /** where React renders the verse's links row; null for a verse without links */
  readonly linksSlot: HTMLElement | null = null;
  private readonly text: HTMLSpanElement;
  private fontSize = 0;
  private highlighted = false;
  private markTerm: string | null = null;

  constructor(
    readonly verse: Verse,
    /** the verse's content, sanitised; only ever copied */
    private readonly content: DocumentFragment,
  ) {
    this.block = element('section', VERSE_CLASS);
    this.block.setAttribute('data-verse-number', String(verse.number));
    // Each block takes the direction of its own text: an Arabic verse reads from the right, its
    // number before it and its full stop at its end.
    if (verse.title) {
      const title = element('h3', 'mb-1 font-bold');
      title.dir = 'auto';
      title.textContent = verse.title;
      this.block.append(title);
    }
    const line = element('div');
    line.dir = 'auto';
    const number = element('strong');
    number.textContent = String(verse.number);
    this.text = element('span');
    line.append(number, ' ', this.text);
    this.block.append(line);
    if (verse.verse_links && verse.verse_links.length > 0) {
      // Its box is the row's: the slot itself makes none.
      this.linksSlot = element('div', 'contents');
      this.block.append(this.linksSlot);
    }
    const citations = verse.concordances?.concordance ?? [];
    if (citations.length > 0) this.block.append(citationChips(citations));
  }

  show({ fontSize, highlighted, search }: VerseLook): void {
    if (fontSize !== this.fontSize) {
      this.fontSize = fontSize;
      this.block.style.fontSize = `${fontSize}px`;
      this.block.style.containIntrinsicSize = estimatedHeight(this.verse, fontSize);
    }
    if (highlighted !== this.highlighted) {
      this.highlighted = highlighted;
      this.block.className = highlighted ? `${VERSE_CLASS} ${HIGHLIGHTED_CLASS}` : VERSE_CLASS;
      if (highlighted) this.block.setAttribute('aria-current', 'true');
      else this.block.removeAttribute('aria-current');
    }
    const markTerm = verseMarkTerm(search, highlighted);
    if (markTerm !== this.markTerm) {
      this.markTerm = markTerm;
      this.text.replaceChildren(markedVerseNodes(this.content, markTerm));
    }
  }
}
