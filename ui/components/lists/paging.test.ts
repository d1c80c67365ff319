import { PAGE_SIZES, pageIndexKeepingFirstRow, tablePageTargets } from './paging';

describe('pageIndexKeepingFirstRow', () => {
  it.each([
    // [index, old size, new size, new index, why]
    [2, 10, 20, 1, 'rows 21-25 of 25 stay in view on pages of 20'],
    [0, 10, 50, 0, 'the first page stays the first page'],
    [4, 10, 20, 2, 'row 41 lies on the third page of 20'],
    [1, 20, 10, 2, 'a smaller size moves forward: row 21 is on page 3 of 10'],
    [3, 30, 100, 0, 'row 91 lies on the first page of 100'],
    [5, 100, 30, 16, 'row 501 lies on page 17 of 30 (rows 481-510)'],
  ])('page %i of size %i becomes %i at size %i', (index, oldSize, newSize, expected) => {
    expect(pageIndexKeepingFirstRow(index, oldSize, newSize)).toBe(expected);
  });
});

describe('tablePageTargets', () => {
  it.each([
    ['first of three', 0, 3, { first: null, previous: null, next: 1, last: 2 }],
    ['middle of three', 1, 3, { first: 0, previous: 0, next: 2, last: 2 }],
    ['last of three', 2, 3, { first: 0, previous: 1, next: null, last: null }],
    ['the only page', 0, 1, { first: null, previous: null, next: null, last: null }],
    ['no pages at all', 0, 0, { first: null, previous: null, next: null, last: null }],
  ])('%s', (_, index, count, targets) => {
    expect(tablePageTargets(index, count)).toEqual(targets);
  });
});

it('offers twelve page sizes, without the grid start size of 12', () => {
  expect(PAGE_SIZES).toEqual([10, 20, 30, 40, 50, 100, 150, 200, 500, 1000, 2000, 5000]);
});
