import {
  adjacentEntry,
  HISTORY_KEY,
  isDocumentEntry,
  readHistory,
  withEntry,
  withoutModel,
  type DownloadHistoryEntry,
} from './download-history';

function entry(fileName: string, fields: Partial<DownloadHistoryEntry> = {}): DownloadHistoryEntry {
  return {
    fileName,
    fileOriginalName: fileName,
    url: `https://media.test/${fileName}.mp3`,
    lng: 'fr-fr',
    folder: 'Sermons',
    progress: 100,
    downloadedSize: 1.5,
    totalSize: 1.5,
    status: 'completed',
    modelId: 1,
    ...fields,
  };
}

const names = (history: readonly DownloadHistoryEntry[]) => history.map((item) => `${item.folder}/${item.fileName}:${item.status}`);

describe('insert-or-replace by file name and folder', () => {
  const start = [entry('a'), entry('b', { folder: 'Hymns' }), entry('c')];

  it.each<[string, DownloadHistoryEntry, string[]]>([
    ['a new file comes last', entry('d'), ['Sermons/a:completed', 'Hymns/b:completed', 'Sermons/c:completed', 'Sermons/d:completed']],
    [
      'the same file again replaces its entry in place',
      entry('a', { status: 'downloading', progress: 0 }),
      ['Sermons/a:downloading', 'Hymns/b:completed', 'Sermons/c:completed'],
    ],
    [
      'the same name in another folder is another file',
      entry('b', { status: 'downloading' }),
      ['Sermons/a:completed', 'Hymns/b:completed', 'Sermons/c:completed', 'Sermons/b:downloading'],
    ],
  ])('%s', (_, added, expected) => {
    expect(names(withEntry(start, added))).toEqual(expected);
    expect(names(start)).toEqual(['Sermons/a:completed', 'Hymns/b:completed', 'Sermons/c:completed']);
  });
});

it("removes every entry of a model: a sermon's recording and the files of its verses", () => {
  const history = [entry('rec', { modelId: 7 }), entry('other', { modelId: 8 }), entry('verse-doc', { folder: 'Others', modelId: 7 })];
  expect(names(withoutModel(history, 7))).toEqual(['Sermons/other:completed']);
  expect(withoutModel(history, 99)).toEqual(history);
});

describe('next and previous entry', () => {
  const history = [entry('first', { modelId: 1 }), entry('second', { modelId: 2 }), entry('third', { modelId: 3 }), entry('again', { modelId: 2 })];

  it.each<[string, readonly DownloadHistoryEntry[], number, 'next' | 'previous', string | undefined]>([
    ['none in an empty history', [], 1, 'next', undefined],
    ['none for an id not in the history', history, 42, 'next', undefined],
    ['the entry after', history, 1, 'next', 'second'],
    ['after the first entry of a repeated id', history, 2, 'next', 'third'],
    ['the entry before', history, 3, 'previous', 'second'],
    ['the last entry is its own next', [entry('x', { modelId: 1 }), entry('y', { modelId: 2 })], 2, 'next', 'y'],
    ['the first entry is its own previous', history, 1, 'previous', 'first'],
    ['the only entry is its own next', [entry('only', { modelId: 5 })], 5, 'next', 'only'],
  ])('%s', (_, list, modelId, direction, expected) => {
    expect(adjacentEntry(list, modelId, direction)?.fileName).toBe(expected);
  });
});

describe('the stored history', () => {
  afterEach(() => localStorage.clear());

  it('reads an absent key as empty', () => {
    expect(readHistory()).toEqual([]);
  });

  it.each(['not json', '{"fileName":"a"}', 'null', '42', '"text"'])('reads the broken value %j as empty', (stored) => {
    localStorage.setItem(HISTORY_KEY, stored);
    expect(readHistory()).toEqual([]);
  });

  it('keeps the entries of a list, leaves out what is not one, and drops a failure that is not text', () => {
    const good = entry('good');
    const failed = entry('failed', { status: 'error', failure: 'Connection closed' });
    const badFailure = entry('bad failure', { status: 'error', failure: { html: '<b>' } as never });
    localStorage.setItem(HISTORY_KEY, JSON.stringify([null, good, { fileName: 'half' }, 3, entry('bad', { folder: 'Elsewhere' as never }), failed, badFailure]));
    expect(readHistory()).toEqual([good, failed, { ...badFailure, failure: undefined }]);
  });
});

it.each<[string, Partial<DownloadHistoryEntry>, boolean]>([
  ['a recording', { fileName: 'Le_Livre', extension: 'mp3' }, false],
  ["a verse's document", { fileName: 'tb3v21', extension: 'pdf' }, true],
  ['an older entry whose name ends with pdf', { fileName: 'Chant_12pdf' }, true],
  ['an older entry named otherwise', { fileName: 'Chant_12' }, false],
])('tells %s to open or to play', (_, fields, isDocument) => {
  expect(isDocumentEntry(entry('x', fields))).toBe(isDocument);
});
