import Database from 'better-sqlite3';
import { installFakeHost, type FakeHost } from '../testing/fake-host';
import { fetchLeader } from './leader-query';

// Assemblies made for the cases, with their leadership rows written here.
let host: FakeHost;
let common: Database.Database;
beforeEach(() => {
  host = installFakeHost();
  common = new Database(host.placeDatabase('common/common.db'));
});
afterEach(() => {
  common.close();
  host.dispose();
});

function assemblyLedBy(...brotherIds: number[]): number {
  const { lastInsertRowid } = common.prepare("INSERT INTO assemblies (name, address, city_id) VALUES ('Test', '', 1)").run();
  const assemblyId = Number(lastInsertRowid);
  for (const brotherId of brotherIds) common.prepare('INSERT INTO heads (assembly_id, brother_id) VALUES (?, ?)').run(assemblyId, brotherId);
  return assemblyId;
}

function brother(fullName: string, phone: string): number {
  return Number(common.prepare('INSERT INTO brothers (full_name, phone) VALUES (?, ?)').run(fullName, phone).lastInsertRowid);
}

const MISSING_BROTHER = 987_654;

describe('fetchLeader', () => {
  it('finds the brother of the assembly\'s leadership row, through the two statements', async () => {
    const id = brother('Jean Mbala', '+243 81 000 0001');
    const assemblyId = assemblyLedBy(id);
    expect(await fetchLeader('fr-fr', assemblyId)).toEqual({ id, full_name: 'Jean Mbala', phone: '+243 81 000 0001' });
    expect(host.statements()).toEqual([
      { query: 'SELECT * FROM heads WHERE assembly_id = ? ORDER BY id DESC', values: [assemblyId] },
      { query: 'SELECT * FROM brothers WHERE id = ?', values: [id] },
    ]);
  });

  it('takes the newest of two leadership rows', async () => {
    const older = brother('Paul Older', '1');
    const newer = brother('Paul Newer', '2');
    expect(await fetchLeader('fr-fr', assemblyLedBy(older, newer))).toMatchObject({ id: newer, full_name: 'Paul Newer' });
  });

  it('fails with the not-found error for an assembly without a leadership row', async () => {
    const assemblyId = assemblyLedBy();
    await expect(fetchLeader('fr-fr', assemblyId)).rejects.toThrow(`Model not found for heads with assembly_id = ${assemblyId}`);
  });

  it.each([
    ['a brother that does not exist', [MISSING_BROTHER]],
    ['the newest row naming a brother that does not exist', [1, MISSING_BROTHER]],
  ])('answers no leader for %s', async (_, brotherIds) => {
    expect(await fetchLeader('fr-fr', assemblyLedBy(...brotherIds))).toBeNull();
  });
});
