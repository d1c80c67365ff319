import { checkSermonRecord, firstVerseNumber, type SermonRecord } from './sermon-record';

const VALID = {
  id: 101,
  number: 1,
  chapter: 'T52-0309',
  title: 'La promesse sur la montagne',
  sub_title: null,
  verse_number: 1,
  audio: 'https://media.test/1.mp3',
  audio_name: null,
  video: null,
  time: '1:00:08',
  cover: null,
  cover_picture: null,
  cover_url: null,
  similar_sermon: null,
  publication_date: '1952-03-09',
  pdf: null,
  epub: null,
  legende: null,
  is_active: 1,
};

describe('checkSermonRecord', () => {
  it.each([
    ['a full list row', {}],
    ['only the required fields', { sub_title: undefined, verse_number: undefined, audio: undefined, publication_date: undefined }],
    ['a verse number given as text', { verse_number: '1' }],
    ['a sermon without verse 1', { verse_number: null }],
    ['an empty chapter (required means present)', { chapter: '' }],
    ['verses loaded by the reader', { verses: [{ number: 1, content: 'x' }] }],
    ['columns it does not know', { extra: 42 }],
  ])('accepts %s', (_, change) => {
    const row = { ...VALID, ...change };
    expect(checkSermonRecord(row)).toBe(row);
  });

  it.each([
    ['a missing id', { id: undefined }, 'id must be integer'],
    ['a number stored as text', { number: '7' }, 'number must be integer'],
    ['a fractional number', { number: 1.5 }, 'number must be integer'],
    ['a null chapter', { chapter: null }, 'chapter must be text'],
    ['a numeric title', { title: 12 }, 'title must be text'],
    ['a subtitle that is not text', { sub_title: 3 }, 'sub_title must be text or nothing'],
    ['a verse number that is an object', { verse_number: { n: 1 } }, 'verse_number must be integer, text or nothing'],
    ['an audio address that is a number', { audio: 5 }, 'audio must be text or nothing'],
    ['a carried field of the wrong type', { legende: true }, 'legende must be text or nothing'],
    ['verses that are not a list', { verses: 'v1' }, 'verses must be list or nothing'],
    ['verses holding something else than rows', { verses: [1, 2] }, 'verses must be list or nothing'],
  ])('refuses %s', (_, change, message) => {
    expect(() => checkSermonRecord({ ...VALID, ...change })).toThrow(message);
  });

  it.each([null, 'row', [VALID]])('refuses %j, which is no row', (row) => {
    expect(() => checkSermonRecord(row)).toThrow('is not a row');
  });
});

describe('firstVerseNumber', () => {
  const sermon = (change: Partial<SermonRecord>) => ({ ...VALID, ...change }) as SermonRecord;
  it.each([
    ['verse 1 of a list row', sermon({ verse_number: 1 }), '1'],
    ['a verse number given as text', sermon({ verse_number: '3' }), '3'],
    ['the first loaded verse when verse 1 is unknown', sermon({ verse_number: null, verses: [{ number: 4 }, { number: 5 }] }), '4'],
    ['nothing for a sermon without verse 1 or loaded verses', sermon({ verse_number: null }), ''],
    ['nothing for an empty verse list', sermon({ verse_number: undefined, verses: [] }), ''],
  ])('%s', (_, row, expected) => {
    expect(firstVerseNumber(row)).toBe(expected);
  });
});
