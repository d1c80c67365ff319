import { escapeRegExp } from './literal-pattern';

export interface TextRange {
  readonly start: number;
  readonly end: number;
}

/**
 * Where the reader's term occurs in a text: taken literally, compared without regard to case.
 * Occurrences that overlap ("aa" in "aaa") make one range; occurrences that only touch ("ab" in
 * "abab") stay apart. The search hits and the reader's marks are both cut by this one rule.
 */
export function termRanges(text: string, term: string): TextRange[] {
  if (term === '') return [];
  // "u" folds case code point by code point; ranges are read off the text itself, so they hold.
  const pattern = new RegExp(escapeRegExp(term), 'giu');
  const ranges: { start: number; end: number }[] = [];
  for (let found = pattern.exec(text); found !== null; found = pattern.exec(text)) {
    const start = found.index;
    const end = start + found[0].length;
    const last = ranges.at(-1);
    if (last && start < last.end) last.end = Math.max(last.end, end);
    else ranges.push({ start, end });
    // Look again one character on, so that overlapping occurrences are found too.
    pattern.lastIndex = start + (text.codePointAt(start)! > 0xffff ? 2 : 1);
  }
  return ranges;
}
