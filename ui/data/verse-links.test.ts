import { parseVerseLinks } from './verse-links';

const audio = { url: 'https://media.test/a.mp3', type: 'audio', fileName: 'tb1-v2-1', content: 'an extract' };

describe('parseVerseLinks', () => {
  it.each([
    ['no value', null, null],
    ['JSON text of a list', JSON.stringify([audio]), [audio]],
    ['an empty list', '[]', []],
    ['an object, not a list', '{"x":1}', null],
    ['a number', '7', null],
    ['a structured value, used as it is', [audio], [audio]],
    ['a link without fileName and content', '[{"url":"u","type":"pdf"}]', [{ url: 'u', type: 'pdf', fileName: null, content: null }]],
  ])('%s', (_, value, expected) => {
    expect(parseVerseLinks(value)).toEqual(expected);
  });

  it.each([
    ['text that is not JSON', '[{"url":', /JSON/],
    ['a link without url', '[{"type":"audio"}]', 'Verse link 1 has no url.'],
    ['a link with an empty type', `[${JSON.stringify(audio)},{"url":"u","type":""}]`, 'Verse link 2 has no type.'],
    ['a fileName that is not text', '[{"url":"u","type":"audio","fileName":3}]', 'Verse link 1 has a fileName that is not text.'],
    ['a link that is not an object', '["u"]', 'Verse link 1 is not an object.'],
  ])('throws on %s', (_, value, message) => {
    expect(() => parseVerseLinks(value)).toThrow(message);
  });
});
