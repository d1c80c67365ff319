import { escapeRegExp } from '../literal-pattern';

// Cross-references as the content writes them: "[Tb.<sermon>v<verse list>]", for example
// "[Tb.12v3-5, 8]" or "[Tb.7v 12 - 14, 20]". Pure functions, so the chips and their tests share
// one reading of the text.

export interface CitationOptions {
  /** what precedes a sermon number, as in "Tb.12" */
  readonly sermonPrefix: string;
  /** what separates the sermon number from its verse list */
  readonly verseMarker: string;
}

export const CITATION_OPTIONS: CitationOptions = Object.freeze({ sermonPrefix: 'Tb.', verseMarker: 'v' });

export interface VerseRange {
  readonly first: number;
  readonly last: number;
}

export interface ParsedCitation {
  /** the whole bracketed text, as written */
  readonly label: string;
  readonly sermon_number: number;
  /** where a click on the citation leads; null when the list does not start with a number */
  readonly verse_number: number | null;
  /** the readable pieces of the verse list, in order */
  readonly ranges: readonly VerseRange[];
}

export type Citation = ParsedCitation & { readonly verse_number: number };

export function hasVerseNumber(citation: ParsedCitation): citation is Citation {
  return citation.verse_number !== null;
}

const DIGITS = /^\d+$/;

function rangeOf(piece: string): VerseRange | null {
  const bounds = piece.split('-');
  if (bounds.length > 2 || !bounds.every((bound) => DIGITS.test(bound))) return null;
  const [first, last] = bounds.map(Number);
  return first === undefined ? null : { first, last: last ?? first };
}

// White space is dropped first, so "12 - 14" reads as "12-14". The verse to go to is what comes
// before the first comma and then before the first hyphen: ",5" and "-5" have none.
export function parseVerseList(list: string): Pick<ParsedCitation, 'verse_number' | 'ranges'> {
  const pieces = list.replace(/\s/g, '').split(',');
  const first = pieces[0]?.split('-')[0] ?? '';
  const ranges = pieces.map(rangeOf).filter((range): range is VerseRange => range !== null);
  return { verse_number: DIGITS.test(first) ? Number(first) : null, ranges };
}

function citationPattern(options: CitationOptions): RegExp {
  const prefix = escapeRegExp(options.sermonPrefix);
  const marker = escapeRegExp(options.verseMarker);
  return new RegExp(`\\[${prefix}(\\d+)${marker}([\\d,\\-\\s]+)\\]`, 'g');
}

// Every citation of the text, in text order; whatever lies between them is ignored.
export function parseCitations(text: string, options: CitationOptions = CITATION_OPTIONS): ParsedCitation[] {
  return Array.from(text.matchAll(citationPattern(options)), ([label, sermon = '', list = '']) => ({
    label,
    sermon_number: Number(sermon),
    ...parseVerseList(list),
  }));
}

/** "Tb.12", as the sermon heading shows a sermon's number. */
export function formatSermonReference(sermonNumber: number, options: CitationOptions = CITATION_OPTIONS): string {
  return `${options.sermonPrefix}${sermonNumber}`;
}

const formatRange = ({ first, last }: VerseRange) => (first === last ? `${first}` : `${first}-${last}`);

/** The citation written evenly, "Tb.7v12-14, 20" for "[Tb.7v 12 - 14, 20]": a chip's hint. */
export function formatCitation(citation: ParsedCitation, options: CitationOptions = CITATION_OPTIONS): string {
  const verses = citation.ranges.map(formatRange).join(', ');
  return `${formatSermonReference(citation.sermon_number, options)}${options.verseMarker}${verses}`;
}
