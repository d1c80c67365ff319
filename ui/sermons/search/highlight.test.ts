import { splitHighlights } from './highlight';

// Matching pieces in brackets, to read the cases at a glance.
const marked = (text: string, term: string) =>
  splitHighlights(text, term)
    .map((piece) => (piece.match ? `[${piece.text}]` : piece.text))
    .join('');

describe('splitHighlights', () => {
  it.each([
    ['every occurrence', 'la foi et la paix', 'la', '[la] foi et [la] paix'],
    ['without regard to case, keeping the text as written', 'La Foi, la FOI', 'foi', 'La [Foi], la [FOI]'],
    ['accented letters fold too', 'Église et église', 'église', '[Église] et [église]'],
    ['"(" taken literally', 'Jean (3:16) et (Luc)', '(', 'Jean [(]3:16) et [(]Luc)'],
    ['regular-expression characters taken literally', 'a.b a+b [x] $1 a*b', 'a.b', '[a.b] a+b [x] $1 a*b'],
    ['a pattern that would match anything as a regex matches only itself', 'abc .* abc', '.*', 'abc [.*] abc'],
    ['overlapping occurrences make one piece', 'aaa', 'aa', '[aaa]'],
    ['overlaps across a longer run', 'abababa', 'aba', '[abababa]'],
    ['adjacent occurrences stay apart', 'abab', 'ab', '[ab][ab]'],
    ['a match at both ends', 'amen and amen', 'amen', '[amen] and [amen]'],
    ['no occurrence', 'la foi', 'paix', 'la foi'],
    ['an empty term highlights nothing', 'la foi', '', 'la foi'],
    ['spaces in the term count', 'la  foi la foi', 'la foi', 'la  foi [la foi]'],
  ])('%s', (_, text, term, expected) => {
    expect(marked(text, term)).toBe(expected);
  });

  it('keeps every character, in pieces that never repeat a kind side by side unless both match', () => {
    const pieces = splitHighlights('Foi, foi et FOI!', 'foi');
    expect(pieces).toEqual([
      { text: 'Foi', match: true },
      { text: ', ', match: false },
      { text: 'foi', match: true },
      { text: ' et ', match: false },
      { text: 'FOI', match: true },
      { text: '!', match: false },
    ]);
    expect(splitHighlights('', 'foi')).toEqual([]);
    expect(splitHighlights('', '')).toEqual([]);
  });
});
