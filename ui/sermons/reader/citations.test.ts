import { formatCitation, formatSermonReference, parseCitations } from './citations';

const range = (first: number, last = first) => ({ first, last });

describe('parseCitations', () => {
  it.each([
    ['a list with a range and a verse', '[Tb.12v3-5, 8]',
      [{ label: '[Tb.12v3-5, 8]', sermon_number: 12, verse_number: 3, ranges: [range(3, 5), range(8)] }]],
    ['spaces inside the list', '[Tb.7v 12 - 14, 20]',
      [{ label: '[Tb.7v 12 - 14, 20]', sermon_number: 7, verse_number: 12, ranges: [range(12, 14), range(20)] }]],
    ['several citations, in text order, text between them ignored', 'voir [Tb.48v26-28] et [Tb.6v17, 20].',
      [{ label: '[Tb.48v26-28]', sermon_number: 48, verse_number: 26, ranges: [range(26, 28)] },
        { label: '[Tb.6v17, 20]', sermon_number: 6, verse_number: 17, ranges: [range(17), range(20)] }]],
    ['no citation', 'Voir aussi la prédication (Tb.51).', []],
    ['a list that starts with a comma: no verse to go to', '[Tb.3v,5]',
      [{ label: '[Tb.3v,5]', sermon_number: 3, verse_number: null, ranges: [range(5)] }]],
    ['a list that starts with a hyphen', '[Tb.3v-5]',
      [{ label: '[Tb.3v-5]', sermon_number: 3, verse_number: null, ranges: [] }]],
    ['white space is dropped before reading: "3 4" is 34', '[Tb.2v3 4]',
      [{ label: '[Tb.2v3 4]', sermon_number: 2, verse_number: 34, ranges: [range(34)] }]],
    ['unreadable pieces leave the first verse and the good ranges', '[Tb.2v9--, 4-5-6, 11]',
      [{ label: '[Tb.2v9--, 4-5-6, 11]', sermon_number: 2, verse_number: 9, ranges: [range(11)] }]],
    ['leading zeros read as decimal', '[Tb.08v010]',
      [{ label: '[Tb.08v010]', sermon_number: 8, verse_number: 10, ranges: [range(10)] }]],
  ])('%s', (_, text, expected) => {
    expect(parseCitations(text)).toEqual(expected);
  });

  it.each([
    ['no sermon number', '[Tb.v3]'],
    ['no verse list', '[Tb.3v]'],
    ['a letter in the list', '[Tb.3v2a]'],
    ['no closing bracket', '[Tb.3v2, 4'],
    ['a lower-case prefix', '[tb.3v2]'],
    ['no dot after Tb', '[Tb3v2]'],
  ])('finds nothing in a malformed citation: %s', (_, text) => {
    expect(parseCitations(text)).toEqual([]);
  });

  it('takes the sermon prefix and verse marker from its options, literally', () => {
    const options = { sermonPrefix: 'S.', verseMarker: ':' };
    expect(parseCitations('[S.4:2] [Sx4:2] [Tb.4v2]', options).map((citation) => citation.label)).toEqual(['[S.4:2]']);
    expect(formatSermonReference(4, options)).toBe('S.4');
  });
});

describe('formatting', () => {
  it.each([
    ['[Tb.7v 12 - 14, 20]', 'Tb.7v12-14, 20'],
    ['[Tb.12v3-5, 8]', 'Tb.12v3-5, 8'],
    ['[Tb.9v4]', 'Tb.9v4'],
  ])('writes %s evenly as %s', (text, written) => {
    expect(parseCitations(text).map((citation) => formatCitation(citation))).toEqual([written]);
  });

  it('writes a sermon number as the heading shows it', () => {
    expect(formatSermonReference(5)).toBe('Tb.5');
  });
});
