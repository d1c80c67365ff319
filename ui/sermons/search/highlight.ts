import { escapeRegExp } from '../literal-pattern';

export interface TextPiece {
  readonly text: string;
  readonly match: boolean;
}

// Cuts text into plain and matching pieces: every occurrence of the term, taken literally and
// without regard to case. Overlapping occurrences ("aa" in "aaa") make one matching piece.
export function splitHighlights(text: string, term: string): TextPiece[] {
  if (term === '') return text === '' ? [] : [{ text, match: false }];
  const pattern = new RegExp(escapeRegExp(term), 'gi');
  const pieces: TextPiece[] = [];
  let plainFrom = 0;
  let matchFrom = -1;
  let matchTo = -1;
  const flushMatch = () => {
    if (matchFrom < 0) return;
    if (matchFrom > plainFrom) pieces.push({ text: text.slice(plainFrom, matchFrom), match: false });
    pieces.push({ text: text.slice(matchFrom, matchTo), match: true });
    plainFrom = matchTo;
  };
  for (let found = pattern.exec(text); found !== null; found = pattern.exec(text)) {
    const end = found.index + found[0].length;
    if (found.index < matchTo) {
      matchTo = end;
    } else {
      flushMatch();
      matchFrom = found.index;
      matchTo = end;
    }
    // Look again one character on, so occurrences that overlap are found too.
    pattern.lastIndex = found.index + 1;
  }
  flushMatch();
  if (plainFrom < text.length) pieces.push({ text: text.slice(plainFrom), match: false });
  return pieces;
}
