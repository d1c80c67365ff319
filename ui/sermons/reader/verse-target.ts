import type { Verse } from './verse-record';

// The reading state holds verse numbers as typed text ("" for none); these read it against the
// verses of the loaded sermon.

/** The verse number the text stands for, read from its leading digits; null for none or below 1. */
export function verseNumberOf(text: string): number | null {
  const value = Number.parseInt(text, 10);
  return Number.isInteger(value) && value >= 1 ? value : null;
}

/** The verse shown highlighted: the chosen one, never verse 1 (the start of every sermon). */
export function highlightedVerse(verseNumber: string): number | null {
  const value = verseNumberOf(verseNumber);
  return value !== null && value > 1 ? value : null;
}

export type VerseTarget = { readonly found: true; readonly number: number } | { readonly found: false };

// Verses are found by their number, not their place: a sermon may start at verse 2.
export function verseTarget(verses: readonly Pick<Verse, 'number'>[], verseNumber: string): VerseTarget | null {
  const value = verseNumberOf(verseNumber);
  if (value === null) return null;
  return verses.some((verse) => verse.number === value) ? { found: true, number: value } : { found: false };
}

/** The first verse whose content, markup included, holds the text, compared without regard to case. */
export function firstVerseContaining(verses: readonly Verse[], text: string): Verse | undefined {
  const needle = text.toLowerCase();
  return verses.find((verse) => verse.content.toLowerCase().includes(needle));
}
