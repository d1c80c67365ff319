import { breakLines, inertHtmlDocument, sanitizedNodes, textNodesOf } from '../../components/outside-html';
import { termRanges, type TextRange } from '../term-ranges';

// A verse's content goes through the DOM only: sanitised into nodes, then line breaks and search
// marks are added to its text nodes, so markup can never be cut or forged by a search term.

const MINIMUM_MARKED_LENGTH = 3;

// Light yellow in the surrounding text colour; darker yellow with white text in the dark theme.
export const MARK_CLASS =
  'rounded-[0.25em] bg-yellow-200 px-[0.2em] py-[0.1em] text-inherit dark:bg-yellow-700 dark:text-white';

/** The term to mark in a verse: the search as typed once it holds 3 characters, never in the chosen verse. */
export function verseMarkTerm(search: string, highlighted: boolean): string {
  return !highlighted && search.trim().length >= MINIMUM_MARKED_LENGTH ? search : '';
}

// Replaces a text node by the pieces of its text around the ranges, each range made by `wrap`.
function splitText(node: Text, ranges: readonly TextRange[], wrap: (match: string, document: Document) => Node) {
  if (ranges.length === 0) return;
  const text = node.data;
  const document = node.ownerDocument;
  const pieces: Node[] = [];
  let last = 0;
  for (const { start, end } of ranges) {
    if (start > last) pieces.push(document.createTextNode(text.slice(last, start)));
    pieces.push(wrap(text.slice(start, end), document));
    last = end;
  }
  if (last < text.length) pieces.push(document.createTextNode(text.slice(last)));
  node.replaceWith(...pieces);
}

/**
 * Wraps every range of `term` in the text of `root` in a mark element. Tag names and attributes
 * are not text, so never marked; an occurrence split by markup ("ab<b>c</b>") is not marked either.
 */
export function markTextNodes(root: Node, term: string): void {
  if (term === '') return;
  for (const node of textNodesOf(root)) {
    splitText(node, termRanges(node.data, term), (match, document) => {
      const mark = document.createElement('mark');
      mark.className = MARK_CLASS;
      mark.textContent = match;
      return mark;
    });
  }
}

// Text that holds no markup, no character reference and nothing the parser would change (a
// carriage return, a NUL) reads as itself.
const PLAIN_TEXT = /^[^<&\r\0]*$/;

/**
 * The contents of a sermon's verses as sanitised nodes, one fragment a verse, line breaks made; the
 * fragments are never changed, only copied. A verse without markup becomes its text as it is; the
 * others are each parsed on their own, so that their markup cannot reach into the next, and
 * sanitised together in one pass, as each pass of the sanitiser sets up a document of its own, which costs far
 * more than the verses themselves.
 */
export function verseFragments(contents: readonly string[]): DocumentFragment[] {
  const inertDocument = inertHtmlDocument();
  const parsed = inertDocument.createElement('div');
  for (const content of contents) {
    if (PLAIN_TEXT.test(content)) continue;
    const verse = inertDocument.createElement('div');
    verse.innerHTML = content;
    parsed.append(verse);
  }
  const sanitised = parsed.hasChildNodes() ? sanitizedNodes(parsed).children : [];
  let next = 0;
  return contents.map((content) => {
    const fragment = inertDocument.createDocumentFragment();
    if (PLAIN_TEXT.test(content)) fragment.append(content);
    else fragment.append(...sanitised[next++]!.childNodes);
    breakLines(fragment);
    return fragment;
  });
}

/**
 * A copy of the sanitised fragment in the page's document, with `term` marked, for the page to
 * show as it is: written out as HTML, the nodes would only be parsed again.
 */
export function markedVerseNodes(fragment: DocumentFragment, term: string): DocumentFragment {
  const copy = document.importNode(fragment, true);
  markTextNodes(copy, term);
  return copy;
}
