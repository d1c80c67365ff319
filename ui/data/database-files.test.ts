import Database from 'better-sqlite3';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { contentFixture } from '../testing/content-fixtures';
import { installFakeHost, type FakeHost } from '../testing/fake-host';
import { stubObjectUrls } from '../testing/object-urls';
import { databaseExists } from './database-exists';
import { getDatabaseImage } from './database-image';
import { deleteDatabase } from './delete-database';
import { getLastUpdate } from './last-update';

let host: FakeHost;
beforeEach(() => {
  host = installFakeHost();
});
afterEach(() => host.dispose());

function storedImage(database: string, name: string): Buffer {
  const connection = new Database(contentFixture(database), { readonly: true });
  const row = connection.prepare('SELECT file FROM image_sermons WHERE name = ?').get(name) as { file: Buffer };
  connection.close();
  return row.file;
}

describe('database files', () => {
  it('tells which databases exist', async () => {
    host.placeDatabase('fr/zefira_fr.db');
    expect(await databaseExists('fr-fr')).toBe(true);
    expect(await databaseExists('cn-zh')).toBe(false);
    expect(await databaseExists('fr-fr', true)).toBe(false);
  });

  it('deletes a database, and passes a refused code on', async () => {
    const path = host.placeDatabase('fr/zefira_fr.db');
    await deleteDatabase('fr-fr');
    expect(existsSync(path)).toBe(false);
    await expect(deleteDatabase('french')).rejects.toBe("Invalid format: french must be in the format 'AA-AA{BC}'");
  });

  describe('images', () => {
    let objectUrls: ReturnType<typeof stubObjectUrls>;
    beforeEach(() => {
      objectUrls = stubObjectUrls();
    });
    afterEach(() => objectUrls.restore());

    it.each([
      ['the language database', 'fr/zefira_fr.db', 'cover_01', false],
      ['the common database', 'common/common.db', 'cover_common', true],
    ])('reads an image of %s as an object address', async (_, database, name, isCommon) => {
      host.placeDatabase(database);
      const image = await getDatabaseImage('fr-fr', name, isCommon);
      expect(image.name).toBe(name);
      const bytes = Buffer.from(await objectUrls.bytesAt(image.blobUrl ?? ''));
      expect(bytes.equals(storedImage(database, name))).toBe(true);
      expect(host.calls.find((call) => call.command === 'fetch_blob')?.args).toEqual({
        dbPath: join(host.appData, database),
        name,
      });
    });

    it('answers no address, without asking the host, when the database is absent', async () => {
      expect(await getDatabaseImage('fr-fr', 'cover_01')).toEqual({ name: 'cover_01', blobUrl: null });
      expect(host.calls.map((call) => call.command)).not.toContain('fetch_blob');
    });

    it("passes the host's error on for an image it does not hold", async () => {
      host.placeDatabase('fr/zefira_fr.db');
      await expect(getDatabaseImage('fr-fr', 'cover_common')).rejects.toBe('Query returned no rows');
    });
  });

  it('reads the last update of a database from the common database', async () => {
    host.placeDatabase('common/common.db');
    expect(await getLastUpdate('fr-fr', 'common')).toEqual({ updated_at: '2025-04-14T09:30:00Z', langue: 'common' });
    expect(await getLastUpdate('fr-fr', 'xx-xx')).toBeNull();
  });
});
