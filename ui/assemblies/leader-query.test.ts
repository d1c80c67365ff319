import { withCommonDatabase } from './common-database-fixture';
import { fetchLeader } from './leader-query';

// Assemblies made for the cases, with their leadership rows written here.
const fixture = withCommonDatabase();

function assemblyLedBy(...brotherIds: number[]): number {
  const { lastInsertRowid } = fixture.db().prepare("INSERT INTO assemblies (name, address, city_id) VALUES ('Test', '', 1)").run();
  const assemblyId = Number(lastInsertRowid);
  for (const brotherId of brotherIds) fixture.db().prepare('INSERT INTO heads (assembly_id, brother_id) VALUES (?, ?)').run(assemblyId, brotherId);
  return assemblyId;
}

function brother(fullName: string, phone: string): number {
  return Number(fixture.db().prepare('INSERT INTO brothers (full_name, phone) VALUES (?, ?)').run(fullName, phone).lastInsertRowid);
}

const MISSING_BROTHER = 987_654;

describe('fetchLeader', () => {
  it('finds the brother of the assembly\'s leadership row, through the two statements', async () => {
    const id = brother('Jean Mbala', '+243 81 000 0001');
    const assemblyId = assemblyLedBy(id);
    expect(await fetchLeader('fr-fr', assemblyId)).toEqual({ id, full_name: 'Jean Mbala', phone: '+243 81 000 0001' });
    expect(fixture.host().statements()).toEqual([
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
