import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { installFakeHost, type FakeHost } from '../testing/fake-host';
import { installedLanguages } from './installed-languages';

let host: FakeHost;
beforeEach(() => {
  host = installFakeHost();
});
afterEach(() => {
  host.dispose();
  vi.restoreAllMocks();
});

// Only names count: the files may be empty.
function lay(paths: readonly string[]) {
  for (const path of paths) {
    const target = join(host.appData, path);
    if (path.endsWith('/')) mkdirSync(target, { recursive: true });
    else {
      mkdirSync(dirname(target), { recursive: true });
      writeFileSync(target, '');
    }
  }
}

describe('installedLanguages', () => {
  it.each<[string, string[], string[]]>([
    ['nothing installed', [], []],
    ['one folder per language, the folder naming the country', ['fr/zefira_fr.db', 'cn/zefira_zh.db'], ['cn-zh', 'fr-fr']],
    ['the common database is no language', ['common/common.db', 'common/zefira_common.db'], []],
    ['a folder without any .db file', ['en/zefira_en.db.k3Xb9q.tmp', 'en/notes.txt', 'pt/'], []],
    ['letters of either case', ['fr/zefira_FR.db', 'DE/zefira_de.db'], ['DE-de', 'fr-FR']],
    [
      'other file names beside a database',
      ['es/zefira_es.db', 'es/backup.db', 'es/zefira_es2.db', 'es/old_zefira_pt.db', 'es/zefira_.db', 'es/zefira_es.db.download'],
      ['es-es'],
    ],
    ['a folder named like a database, and a file at the top', ['it/zefira_it.db/', 'it/other.db', 'zefira_fr.db'], []],
    ['a name that makes no locale code', ['french/zefira_fr.db', 'x/zefira_fr.db'], []],
  ])('%s', async (_, paths, codes) => {
    lay(paths);
    expect((await installedLanguages()).sort()).toEqual(codes);
  });

  it('answers no language, and says why, when the folder cannot be read', async () => {
    host.dispose();
    host = installFakeHost({ commands: { 'fs|read_dir': () => { throw 'failed to read folder: permission denied'; } } });
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(await installedLanguages()).toEqual([]);
    expect(logged).toHaveBeenCalledWith('Erreur lors de la récupération des langues :', 'failed to read folder: permission denied');
  });
});
