import { splitHighlights } from './highlight';

// The cases of what is marked are shared with the reader, in ../term-ranges.test.ts.
describe('splitHighlights', () => {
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
