import { installFakeHost, type FakeHost } from '../testing/fake-host';
import { findByColumn, singular } from './find-by-column';
import { TABLE_NAMES } from './table-names';

type Verse = { id: number; sermon_id: number; number: number; num_pred: number | null; concordance: string | null };
type Sermon = { id: number; number: number; verses: Verse[] };

let host: FakeHost;
beforeEach(() => {
  host = installFakeHost();
  host.placeDatabase('fr/zefira_fr.db');
  host.placeDatabase('common/common.db');
});
afterEach(() => host.dispose());

const queries = () => host.statements().map((statement) => statement.query.replace(/\s+/g, ' ').trim());

describe('findByColumn', () => {
  it('loads a sermon by its number given as text, with its verses through the fixed statement', async () => {
    const sermon = await findByColumn<Sermon>(TABLE_NAMES.sermons, 'fr-fr', false, { column: 'number', value: '5' }, [
      { table: TABLE_NAMES.verses, type: 'HasMany' },
    ]);
    expect([sermon.id, sermon.number]).toEqual([105, 5]);
    expect(queries()).toEqual([
      'SELECT * FROM sermons WHERE number = ? ORDER BY id DESC',
      'SELECT verses.*, concordances.num_verset, concordances.num_pred, concordances.concordance FROM verses LEFT JOIN concordances ON verses.number = concordances.num_verset AND concordances.num_pred = ? WHERE verses.sermon_id = ?',
    ]);
    expect(host.statements().map((statement) => statement.values)).toEqual([['5'], [5, 105]]);
    expect(sermon.verses.every((verse) => verse.sermon_id === 105)).toBe(true);
    // Sermon 5 has two concordance rows for its verse 15: that verse comes back once per row.
    expect(sermon.verses.filter((verse) => verse.number === 15)).toHaveLength(2);
    expect(sermon.verses.find((verse) => verse.concordance !== null)?.num_pred).toBe(5);
  });

  it.each([
    ['BelongsTo: a leader by the row\'s brother_id, under "brother"', 'heads', 'assembly_id',
      { table: 'brothers', type: 'BelongsTo' }, 'SELECT * FROM brothers WHERE id = ?', 'brother_id', 'brother'],
    ['HasOne: a head by assembly_id, under "head"', 'assemblies', 'id',
      { table: 'heads', type: 'HasOne' }, 'SELECT * FROM heads WHERE assembly_id = ?', 'id', 'head'],
    ['HasMany: cities by country_id, under "cities"', 'countries', 'id',
      { table: 'cities', type: 'HasMany' }, 'SELECT * FROM cities WHERE country_id = ?', 'id', 'cities'],
  ] as const)('%s', async (_, table, column, relation, query, keyColumn, key) => {
    const row = await findByColumn(table, 'fr-fr', true, { column, value: 1 }, [relation]);
    expect(host.statements().at(-1)).toEqual({ query, values: [row[keyColumn]] });
    if (relation.type === 'HasMany') expect(row[key]).toEqual(expect.arrayContaining([expect.objectContaining({ country_id: 1 })]));
    else expect(row[key]).toEqual(expect.objectContaining({ id: expect.any(Number) as number }));
  });

  it('takes the newest row and the leader it names', async () => {
    // Assembly 6 of the sample directory changed leader: rows 5 and 52.
    const head = await findByColumn<{ id: number; brother_id: number; brother: { id: number; full_name: string } }>(
      'heads', 'fr-fr', true, { column: 'assembly_id', value: 6 }, [{ table: 'brothers', type: 'BelongsTo' }],
    );
    expect(head.id).toBe(52);
    expect(head.brother.id).toBe(head.brother_id);
    expect(head.brother.full_name).toEqual(expect.any(String));
  });

  it('joins several pairs with AND', async () => {
    await findByColumn('sings', 'fr-fr', true, [{ column: 'album_id', value: 1 }, { column: 'is_active', value: 1 }]);
    expect(host.statements()).toEqual([
      { query: 'SELECT * FROM sings WHERE album_id = ? AND is_active = ? ORDER BY id DESC', values: [1, 1] },
    ]);
  });

  it.each([
    ['sermons', { column: 'number', value: '700' }, 'Model not found for sermons with number = "700"'],
    ['sings', [{ column: 'album_id', value: 1 }, { column: 'title', value: 'none' }],
      'Model not found for sings with album_id = 1 AND title = "none"'],
  ] as const)('fails on %s with the values written as JSON', async (table, where, message) => {
    const isCommon = table !== 'sermons';
    await expect(findByColumn(table, 'fr-fr', isCommon, where)).rejects.toThrow(message);
  });

  it('refuses a table or column that is not a plain name', async () => {
    await expect(findByColumn('sermons; DROP TABLE verses', 'fr-fr', false, { column: 'id', value: 1 })).rejects.toThrow(
      'Not a table or column name',
    );
    await expect(findByColumn('sermons', 'fr-fr', false, { column: 'id = 1 OR 1', value: 1 })).rejects.toThrow(
      'Not a table or column name',
    );
    expect(host.statements()).toEqual([]);
  });

  it.each([
    ['brothers', 'brother'],
    ['cities', 'city'],
    ['countries', 'country'],
    ['verses', 'verse'],
  ])('singular of %s is %s', (name, expected) => expect(singular(name)).toBe(expected));
});
