import Database from 'better-sqlite3';
import { installFakeHost, type FakeHost } from '../../testing/fake-host';
import { fetchSermonList, type SermonListParams } from './sermon-list-query';

const FROM = 'FROM sermons s LEFT JOIN verses v ON v.sermon_id = s.id AND v.number = 1';
const SELECT = `SELECT s.*, v.number as verse_number ${FROM}`;
const COUNT = `SELECT COUNT(DISTINCT s.id) as total ${FROM}`;
const SEARCH = '(s.chapter LIKE ? OR s.title LIKE ?)';

let host: FakeHost;
let databasePath: string;
beforeEach(() => {
  host = installFakeHost();
  databasePath = host.placeDatabase('fr/zefira_fr.db');
});
afterEach(() => {
  host.dispose();
  vi.restoreAllMocks();
});

// The generated French database holds sermons 1 to 70; 65 to 70 are inactive; 17 has no verse 1.
describe('fetchSermonList', () => {
  it.each<[string, SermonListParams, string, unknown[], number, number[]]>([
    ['no search, ascending', { search: '', order: 'ASC' }, ' WHERE s.is_active = ?', [1], 64, [1, 2, 3]],
    ['no search, descending: highest number first', { search: '', order: 'DESC' }, ' WHERE s.is_active = ?', [1], 64, [64, 63, 62]],
    ['a search, in chapter or title', { search: 'T52-03', order: 'ASC' }, ` WHERE ${SEARCH} AND s.is_active = ?`, ['%T52-03%', '%T52-03%', 1], 4, [1, 2, 3, 4]],
    ['a search in titles', { search: 'montagne', order: 'DESC' }, ` WHERE ${SEARCH} AND s.is_active = ?`, ['%montagne%', '%montagne%', 1], 7, [61, 58, 15]],
    ['a search kept as typed, spaces included', { search: ' montagne ', order: 'ASC' }, ` WHERE ${SEARCH} AND s.is_active = ?`, ['% montagne %', '% montagne %', 1], 0, []],
    ['"%" alone matches every active sermon', { search: '%', order: 'DESC' }, ` WHERE ${SEARCH} AND s.is_active = ?`, ['%%%', '%%%', 1], 64, [64, 63, 62]],
    ['"_" matches every sermon with a character', { search: '_', order: 'ASC' }, ` WHERE ${SEARCH} AND s.is_active = ?`, ['%_%', '%_%', 1], 64, [1, 2, 3]],
  ])('%s', async (_, params, where, values, total, firstNumbers) => {
    const page = await fetchSermonList('fr-fr', params);
    expect(host.statements()).toEqual([
      { query: COUNT + where, values },
      { query: `${SELECT}${where}  ORDER BY "number" ${params.order} LIMIT ? OFFSET ?`, values: [...values, 500, 0] },
    ]);
    expect(page.pagination.meta.total).toBe(total);
    expect(page.data.slice(0, firstNumbers.length).map((sermon) => sermon.number)).toEqual(firstNumbers);
    expect(page.data.every((sermon) => sermon.number <= 64)).toBe(true);
  });

  it('lists a sermon without verse 1 with no verse number', async () => {
    const { data } = await fetchSermonList('fr-fr', { search: '', order: 'ASC' });
    expect(data.find((sermon) => sermon.number === 17)?.verse_number).toBeNull();
    expect(data.find((sermon) => sermon.number === 18)?.verse_number).toBe(1);
  });

  it('fails the whole load for one row that breaks the record rules', async () => {
    const connection = new Database(databasePath);
    connection.prepare("UPDATE sermons SET number = 'douze' WHERE number = 12").run();
    connection.close();
    await expect(fetchSermonList('fr-fr', { search: '', order: 'ASC' })).rejects.toThrow(
      'number must be integer, not "douze"',
    );
  });
});
