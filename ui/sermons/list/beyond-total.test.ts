import { isBeyondTotal } from './beyond-total';

it.each([
  ['9999', 300, true],
  ['301', 300, true],
  ['300', 300, false],
  ['0', 0, false],
  ['1', 0, true],
  ['65abc', 64, true],
  ['abc', 64, false],
  [' 99', 64, false],
  ['', 64, false],
])('%j with %i sermons listed is beyond: %s', (typed, total, beyond) => {
  expect(isBeyondTotal(typed, total)).toBe(beyond);
});
