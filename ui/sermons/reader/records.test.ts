import type { Row } from '../../data/sql';
import { toSermon } from './sermon-record';
import { mergeVerseRows } from './verse-record';

// A verse as the join returns it: the verse's columns, then those of one concordance row or nulls.
const verseRow = (id: number, number: number, concordance: string | null = null, extra: Row = {}): Row => ({
  id,
  sermon_id: 105,
  number,
  title: null,
  content: `Verse ${number}`,
  verse_links: null,
  info: null,
  link_at_content: null,
  url_content: null,
  num_verset: concordance === null ? null : number,
  num_pred: concordance === null ? null : 5,
  concordance,
  ...extra,
});

const sermonRow = (verses: Row[], extra: Row = {}): Row => ({
  id: 105,
  number: 5,
  chapter: 'T52-0405',
  title: 'La promesse au bord du fleuve',
  sub_title: null,
  cover: null,
  similar_sermon: null,
  audio: null,
  is_active: 1,
  verses,
  ...extra,
});

describe('mergeVerseRows', () => {
  it('keeps one entry per verse, in the order verses first come, with its concordance rows in theirs', () => {
    const rows = [
      verseRow(276, 1),
      verseRow(290, 15, '[Tb.6v17, 20]'),
      verseRow(290, 15, '[Tb.48v26-28] [Tb.46v19-23]'),
      verseRow(277, 2, ''),
    ];
    const merged = mergeVerseRows(rows);
    expect(merged.map((entry) => entry.row.id)).toEqual([276, 290, 277]);
    expect(merged.map((entry) => entry.concordanceRows.map((row) => row.concordance))).toEqual([
      [],
      ['[Tb.6v17, 20]', '[Tb.48v26-28] [Tb.46v19-23]'],
      [],
    ]);
  });
});

describe('toSermon', () => {
  it('builds the verse records, concordances of repeated rows together', () => {
    const sermon = toSermon(
      sermonRow([
        verseRow(276, 1, null, { verse_links: '[{"url":"https://x.test/a.mp3","type":"audio","fileName":"a","content":null}]' }),
        verseRow(290, 15, '[Tb.6v17, 20]'),
        verseRow(290, 15, '[Tb.48v26-28] [Tb.46v19-23]'),
        verseRow(291, 16, 'no citation here', { verse_links: '{"x":1}' }),
      ]),
    );
    expect(sermon.verses.map((verse) => verse.number)).toEqual([1, 15, 16]);
    const [first, second, third] = sermon.verses;
    expect(first?.concordances).toBeNull();
    expect(first?.verse_links).toEqual([{ url: 'https://x.test/a.mp3', type: 'audio', fileName: 'a', content: null }]);
    expect(second?.concordance).toBe('[Tb.6v17, 20] [Tb.48v26-28] [Tb.46v19-23]');
    expect(second?.concordances).toMatchObject({ id: 290, num_pred: 5, num_verset: 15 });
    expect(second?.concordances?.concordance.map((citation) => [citation.sermon_number, citation.verse_number])).toEqual([
      [6, 17],
      [48, 26],
      [46, 19],
    ]);
    expect(third?.concordances?.concordance).toEqual([]);
    expect(third?.verse_links).toBeNull();
  });

  it.each([
    ['a sermon without chapter', sermonRow([], { chapter: null }), 'Invalid sermon record 105: chapter must be text'],
    ['a sermon number that is not an integer', sermonRow([], { number: '5' }), 'Invalid sermon record 105: number must be integer'],
    ['verses that were not loaded', sermonRow([], { verses: null }), 'Sermon 5: its verses are missing.'],
    ['a verse without content', sermonRow([verseRow(276, 1, null, { content: null })]), 'Verse 276: content must be text.'],
    ['a verse number that is not an integer', sermonRow([verseRow(276, 1.5)]), 'Verse 276: number must be an integer.'],
    ['verse links that are not JSON', sermonRow([verseRow(276, 1, null, { verse_links: '[{' })]), 'Verse 276:'],
    ['a verse link without url', sermonRow([verseRow(276, 1, null, { verse_links: '[{"type":"audio"}]' })]),
      'Verse 276: Verse link 1 has no url.'],
    ['a verse link without type', sermonRow([verseRow(276, 1, null, { verse_links: '[{"url":"u"}]' })]),
      'Verse 276: Verse link 1 has no type.'],
    ['a citation whose list starts with a comma', sermonRow([verseRow(276, 1, '[Tb.3v2] [Tb.3v,5]')]),
      'Verse 276: the citation [Tb.3v,5] names no verse.'],
  ])('fails on %s', (_, row, message) => {
    expect(() => toSermon(row)).toThrow(message);
  });
});
