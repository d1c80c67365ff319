import Database from 'better-sqlite3';
import { contentFixture } from '../testing/content-fixtures';
import { installFakeHost, type FakeHost } from '../testing/fake-host';
import { albumIdInForce } from './album-in-force';
import { fetchAlbum, fetchAlbums, fetchSongs, type SongListParams } from './hymn-queries';

// The generated common database: album 1 holds 112 songs, of which orders 40 and 80 are inactive;
// album 7 is inactive.
const COUNT = 'SELECT COUNT(*) as total FROM sings';
const SELECT = 'SELECT * FROM sings';
const SEARCH = '(title LIKE ? OR content LIKE ?)';
const ORDER = '  ORDER BY "order" ASC LIMIT ? OFFSET ?';

/** Rows of the generated common database, read directly. */
function commonRows<T>(query: string, ...values: unknown[]): T[] {
  const db = new Database(contentFixture('common/common.db'), { readonly: true });
  try {
    return db.prepare(query).all(...values) as T[];
  } finally {
    db.close();
  }
}

const titleOfOrder = (order: number) =>
  commonRows<{ title: string }>('SELECT title FROM sings WHERE album_id = 1 AND "order" = ?', order)[0]!.title;

let host: FakeHost;
let databasePath: string;
beforeEach(() => {
  host = installFakeHost();
  databasePath = host.placeDatabase('common/common.db');
});
afterEach(() => host.dispose());

describe('fetchSongs', () => {
  it.each<[string, () => SongListParams, string, (params: SongListParams) => unknown[]]>([
    ['an album, no search', () => ({ albumId: 1, search: '' }), ' WHERE sings.album_id = ? AND is_active = ?', () => [1, 1]],
    ['no album known: every album', () => ({ albumId: undefined, search: '' }), ' WHERE is_active = ?', () => [1]],
    ['a search within an album: search, album, active', () => ({ albumId: 2, search: 'la' }), ` WHERE ${SEARCH} AND sings.album_id = ? AND is_active = ?`, () => ['%la%', '%la%', 2, 1]],
    // An album of more than 100 songs lists the first 100; a search still reaches the others.
    ['a search for a song beyond the first 100', () => ({ albumId: 1, search: titleOfOrder(105) }), ` WHERE ${SEARCH} AND sings.album_id = ? AND is_active = ?`, ({ search }) => [`%${search}%`, `%${search}%`, 1, 1]],
  ])('%s', async (_, paramsOf, where, valuesOf) => {
    const params = paramsOf();
    const values = valuesOf(params);
    const songs = await fetchSongs('fr-fr', params);
    expect(host.statements()).toEqual([
      { query: COUNT + where, values },
      { query: SELECT + where + ORDER, values: [...values, 100, 0] },
    ]);
    const expected = commonRows<{ id: number }>(`SELECT id FROM sings${where} ORDER BY "order" ASC LIMIT 100`, ...values);
    expect(songs.map((song) => song.id)).toEqual(expected.map((row) => row.id));
  });

  it('lists only the first 100 active songs of a long album, by order', async () => {
    const songs = await fetchSongs('fr-fr', { albumId: 1, search: '' });
    expect(songs).toHaveLength(100);
    expect(songs.every((song) => song.album_id === 1)).toBe(true);
    expect(songs.at(-1)!.title).toBe(titleOfOrder(102));
    expect(songs.map((song) => song.title)).not.toContain(titleOfOrder(40));
  });

  it('finds songs by a word that is only in their lyrics', async () => {
    const rows = commonRows<{ id: number; title: string; content: string | null }>(
      'SELECT id, title, content FROM sings WHERE album_id = 1 AND is_active = 1 ORDER BY "order"',
    );
    const inTitles = (word: string) => rows.some((row) => row.title.toLowerCase().includes(word));
    const word = rows
      .flatMap((row) => (row.content ?? '').toLowerCase().split(/[^a-z]+/))
      .find((candidate) => candidate.length >= 5 && !inTitles(candidate));
    expect(word).toBeDefined();
    const songs = await fetchSongs('fr-fr', { albumId: 1, search: word! });
    const withWord = rows.filter((row) => row.content?.toLowerCase().includes(word!)).map((row) => row.id);
    expect(songs.map((song) => song.id)).toEqual(withWord.slice(0, 100));
    expect(songs.length).toBeGreaterThan(0);
  });

  it('takes rows from the downloaded file as the page shows them: empty audio or lyrics are none', async () => {
    const connection = new Database(databasePath);
    connection.prepare(`UPDATE sings SET audio = '', content = '', title = 12 WHERE id = 1`).run();
    connection.close();
    const [first] = await fetchSongs('fr-fr', { albumId: 1, search: '' });
    expect(first).toEqual({ id: 1, title: '12', content: null, audio: null, album_id: 1 });
  });
});

describe('fetchAlbums', () => {
  it('lists the active albums by order, up to 1000', async () => {
    const albums = await fetchAlbums('fr-fr');
    const where = ' WHERE is_active = ?';
    expect(host.statements()).toEqual([
      { query: `SELECT COUNT(*) as total FROM albums${where}`, values: [1] },
      { query: `SELECT * FROM albums${where}${ORDER}`, values: [1, 1000, 0] },
    ]);
    expect(albums).toEqual(commonRows('SELECT id, title FROM albums WHERE is_active = 1 ORDER BY "order"'));
    expect(albums.map((album) => album.id)).not.toContain(7);
  });
});

describe('fetchAlbum', () => {
  it('finds a song\'s album by its id, and fails for an album that does not exist', async () => {
    await expect(fetchAlbum('fr-fr', 2)).resolves.toEqual(commonRows('SELECT id, title FROM albums WHERE id = 2')[0]);
    expect(host.statements()).toEqual([{ query: 'SELECT * FROM albums WHERE id = ? ORDER BY id DESC', values: [2] }]);
    await expect(fetchAlbum('fr-fr', 999)).rejects.toThrow('Model not found for albums with id = 999');
  });
});

describe('albumIdInForce', () => {
  const albums = [
    { id: 4, title: 'Premier' },
    { id: 2, title: 'Second' },
  ];
  it.each([
    ['an album chosen in the picker', { id: 2, type: 'singer' as const }, albums, 2],
    ['nothing chosen: the first album by order', null, albums, 4],
    ['a choice of another kind counts for nothing', { id: 2, type: 'city' as const }, albums, 4],
    ['no album in the list: none', null, [], undefined],
    ['the album list failed or is not in yet: none', null, undefined, undefined],
  ])('%s', (_, choice, list, expected) => {
    expect(albumIdInForce(choice, list)).toBe(expected);
  });
});
