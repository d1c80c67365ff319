import { termRanges } from '../term-ranges';

export interface TextPiece {
  readonly text: string;
  readonly match: boolean;
}

// Cuts text into plain and matching pieces, the matches being the term's ranges in the text.
export function splitHighlights(text: string, term: string): TextPiece[] {
  const pieces: TextPiece[] = [];
  let plainFrom = 0;
  for (const { start, end } of termRanges(text, term)) {
    if (start > plainFrom) pieces.push({ text: text.slice(plainFrom, start), match: false });
    pieces.push({ text: text.slice(start, end), match: true });
    plainFrom = end;
  }
  if (plainFrom < text.length) pieces.push({ text: text.slice(plainFrom), match: false });
  return pieces;
}
