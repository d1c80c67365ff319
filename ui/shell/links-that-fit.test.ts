import { linksThatFit } from './links-that-fit';

// Three links of 50, 60 and 70 pixels with 2 pixels between them need 184 pixels; the "more"
// button is 36 pixels wide.
const links = [50, 60, 70];

describe('linksThatFit', () => {
  it.each([
    ['all of them when they fit exactly', 184, 3],
    ['all of them with room to spare', 500, 3],
    ['two beside the button when the third does not fit', 183, 2],
    ['two beside the button, exactly', 50 + 2 + 60 + 2 + 36, 2],
    ['one when two and the button need a pixel more', 50 + 2 + 60 + 2 + 36 - 1, 1],
    ['none but the button when not even the first fits beside it', 87, 0],
    ['none but the button in no room at all', 0, 0],
  ])('%s', (_, room, expected) => {
    expect(linksThatFit({ links, more: 36, gap: 2, room })).toBe(expected);
  });

  it('never leaves the button without a link to hold: a row that fits shows no button', () => {
    // The last link is narrower than the button: it fits where the button would not.
    expect(linksThatFit({ links: [50, 20], more: 36, gap: 2, room: 72 })).toBe(2);
  });
});
