import { markTextNodes } from './reader/verse-html';
import { splitHighlights } from './search/highlight';
import { termRanges } from './term-ranges';

// The matches in brackets, to read the cases at a glance; the same table holds for the search
// hits and for the reader's marks, which must never disagree.
const CASES: [what: string, text: string, term: string, expected: string][] = [
  ['every occurrence', 'la foi et la paix', 'la', '[la] foi et [la] paix'],
  ['without regard to case, keeping the text as written', 'La Foi, la FOI', 'foi', 'La [Foi], la [FOI]'],
  ['accented letters fold too', 'Église et église', 'église', '[Église] et [église]'],
  ['"(" taken literally', 'Jean (3:16) et (Luc)', '(', 'Jean [(]3:16) et [(]Luc)'],
  ['regular-expression characters taken literally', 'a.b a+b [x] $1 a*b', 'a.b', '[a.b] a+b [x] $1 a*b'],
  ['a pattern that would match anything as a regex matches only itself', 'abc .* abc', '.*', 'abc [.*] abc'],
  // Regression: the reader marked "[aa]a" where the hits marked "[aaa]".
  ['overlapping occurrences make one match', 'aaa', 'aa', '[aaa]'],
  ['overlaps across a longer run', 'abababa', 'aba', '[abababa]'],
  ['adjacent occurrences stay apart', 'abab', 'ab', '[ab][ab]'],
  ['a match at both ends', 'amen and amen', 'amen', '[amen] and [amen]'],
  ['no occurrence', 'la foi', 'paix', 'la foi'],
  ['an empty term matches nothing', 'la foi', '', 'la foi'],
  ['spaces in the term count', 'la  foi la foi', 'la foi', 'la  foi [la foi]'],
  ['a character beyond the basic plane, overlapping', 'x𝔸𝔸𝔸y', '𝔸𝔸', 'x[𝔸𝔸𝔸]y'],
  ['Arabic, as written', 'قال الله: الله نور.', 'الله', 'قال [الله]: [الله] نور.'],
];

const bracketRanges = (text: string, term: string) => {
  let out = '';
  let from = 0;
  for (const { start, end } of termRanges(text, term)) {
    out += `${text.slice(from, start)}[${text.slice(start, end)}]`;
    from = end;
  }
  return out + text.slice(from);
};

const bracketHits = (text: string, term: string) =>
  splitHighlights(text, term)
    .map((piece) => (piece.match ? `[${piece.text}]` : piece.text))
    .join('');

const bracketReader = (text: string, term: string) => {
  const root = document.createElement('div');
  root.textContent = text;
  markTextNodes(root, term);
  root.querySelectorAll('mark').forEach((mark) => mark.replaceWith(`[${mark.textContent}]`));
  return root.textContent;
};

describe('one marking rule', () => {
  describe.each([
    ['termRanges', bracketRanges],
    ['the search hits (splitHighlights)', bracketHits],
    ['the reader (markTextNodes)', bracketReader],
  ])('%s', (_, bracket) => {
    it.each(CASES)('%s', (_what, text, term, expected) => {
      expect(bracket(text, term)).toBe(expected);
    });
  });
});
