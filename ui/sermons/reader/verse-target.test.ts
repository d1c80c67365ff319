import { highlightedVerse, verseTarget } from './verse-target';

const versesFrom = (first: number, last: number) =>
  Array.from({ length: last - first + 1 }, (_, index) => ({ number: first + index }));

describe('verseTarget', () => {
  it.each([
    ['a verse of the sermon', versesFrom(1, 40), '40', { found: true, number: 40 }],
    ['one beyond the last', versesFrom(1, 40), '41', { found: false }],
    ['verse 1', versesFrom(1, 40), '1', { found: true, number: 1 }],
    ['a sermon that starts at verse 2: found by number, not place', versesFrom(2, 91), '91', { found: true, number: 91 }],
    ['that sermon has no verse 1', versesFrom(2, 91), '1', { found: false }],
    ['no verse chosen', versesFrom(1, 40), '', null],
    ['text without digits', versesFrom(1, 40), 'abc', null],
    ['zero', versesFrom(1, 40), '0', null],
    ['leading digits', versesFrom(1, 40), '12abc', { found: true, number: 12 }],
  ])('%s', (_, verses, verseNumber, expected) => {
    expect(verseTarget(verses, verseNumber)).toEqual(expected);
  });
});

describe('highlightedVerse', () => {
  it.each([
    ['', null],
    ['1', null],
    ['2', 2],
    ['41', 41],
    ['x', null],
  ])('"%s" highlights %s', (verseNumber, expected) => {
    expect(highlightedVerse(verseNumber)).toBe(expected);
  });
});
