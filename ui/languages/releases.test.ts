import Database from 'better-sqlite3';
import { stubContentApi, type ContentApiOptions, type ContentApiStub } from '../testing/content-api-stub';
import { installFakeHost, type FakeHost } from '../testing/fake-host';
import { checkReleases } from './check-releases';
import {
  availableReleases,
  installedReleases,
  languagesToUpdate,
  newerRelease,
  recordInstalledRelease,
  type ReleaseRecord,
} from './release-records';

// The common database of the fixtures was last updated on 2025-04-14T09:30:00Z.
const COMMON_IN_DATABASE = '2025-04-14T09:30:00Z';

const release = (langue: string, updated_at: string, extra: Record<string, unknown> = {}): ReleaseRecord => ({ langue, updated_at, ...extra });

let host: FakeHost;
let api: ContentApiStub | undefined;
let commonPath: string;
beforeEach(() => {
  host = installFakeHost();
  commonPath = host.placeDatabase('common/common.db');
});
afterEach(() => {
  api?.restore();
  api = undefined;
  host.dispose();
  localStorage.clear();
  vi.restoreAllMocks();
});

const serve = (options: ContentApiOptions) => (api = stubContentApi(options));
const store = (key: string, value: unknown) => localStorage.setItem(key, JSON.stringify(value));
const records = () => ({ available: availableReleases(), installed: installedReleases(), toUpdate: languagesToUpdate() });
const commonDownloads = () =>
  host.calls.filter((call) => call.command === 'download_database' && call.args.dbPath === commonPath).length;

describe('newerRelease', () => {
  it.each<[string, ReleaseRecord[], ReleaseRecord[], boolean]>([
    ['none when the check listed nothing for it', [release('en-en', '2025-06-01T00:00:00Z')], [], false],
    ['the listed release when none is recorded as installed', [release('fr-fr', '2025-06-01T00:00:00Z')], [], true],
    ['a later release than the one installed', [release('fr-fr', '2025-06-01T00:00:00Z')], [release('fr-fr', '2025-05-01T00:00:00Z')], true],
    ['none for the release installed', [release('fr-fr', '2025-05-01T00:00:00Z')], [release('fr-fr', '2025-05-01T00:00:00Z')], false],
    ['none for an earlier release', [release('fr-fr', '2025-04-01T00:00:00Z')], [release('fr-fr', '2025-05-01T00:00:00Z')], false],
    ['none for a date that cannot be read', [release('fr-fr', 'soon')], [], false],
  ])('finds %s', (_, available, installed, newer) => {
    store('languesAvailableUpdates', available);
    store('languesLastUpdates', installed);
    expect(newerRelease('fr-fr')).toEqual(newer ? available[0] : null);
    expect(languagesToUpdate()).toEqual(newer ? ['fr-fr'] : []);
  });

  it('adds a language to update once, after those already there', () => {
    store('languesAvailableUpdates', [release('fr-fr', '2025-06-01T00:00:00Z')]);
    store('totalLanguesToUpdate', ['cn-zh']);
    newerRelease('fr-fr');
    newerRelease('fr-fr');
    expect(languagesToUpdate()).toEqual(['cn-zh', 'fr-fr']);
  });

  const update = release('fr-fr', '2025-06-01T00:00:00Z', { id: 7 });
  const chinese = release('cn-zh', '2025-05-01T00:00:00Z');
  it.each([
    ['replaces the entry of an updated language in its place', [release('fr-fr', '2025-05-01T00:00:00Z'), chinese], [update, chinese]],
    ['adds one for a language without an entry', [chinese], [chinese, update]],
  ])('recording an installed update %s, and it has nothing to update any more', (_, installed, after) => {
    store('languesLastUpdates', installed);
    store('totalLanguesToUpdate', ['fr-fr', 'cn-zh']);
    recordInstalledRelease(update);
    expect(installedReleases()).toEqual(after);
    expect(languagesToUpdate()).toEqual(['cn-zh']);
  });

  it('reads stored values it did not write as empty lists', () => {
    localStorage.setItem('languesAvailableUpdates', '{"langue":"fr-fr"}');
    localStorage.setItem('languesLastUpdates', 'not json');
    localStorage.setItem('totalLanguesToUpdate', '[1, "fr-fr"]');
    expect(records()).toEqual({ available: [], installed: [], toUpdate: ['fr-fr'] });
  });
});

describe('checkReleases', () => {
  it('asks for the installed codes then "common", form-encoded, under the current code', async () => {
    const stub = serve({ releases: [] });
    await checkReleases('fr-fr', ['cn-zh', 'fr-fr']);
    expect(stub.requests.map((request) => request.url)).toEqual([
      'https://content.test/api/fr-fr/langue-releases/all-new-updates?langs%5B%5D=cn-zh&langs%5B%5D=fr-fr&langs%5B%5D=common',
    ]);
  });

  it('stores the first answer as what is available and what is installed, so nothing shows as newer', async () => {
    const answer = [release('fr-fr', '2025-05-01T00:00:00Z', { id: 3 }), release('common', COMMON_IN_DATABASE)];
    serve({ releases: answer });
    await checkReleases('fr-fr', ['fr-fr']);
    expect(records()).toEqual({ available: answer, installed: answer, toUpdate: [] });
    expect(newerRelease('fr-fr')).toBeNull();
  });

  it('keeps what is installed at a later check, whose newer date then shows', async () => {
    const installed = [release('fr-fr', '2025-05-01T00:00:00Z')];
    store('languesLastUpdates', installed);
    const answer = [release('fr-fr', '2025-06-01T00:00:00Z'), release('common', COMMON_IN_DATABASE)];
    serve({ releases: answer });
    await checkReleases('fr-fr', ['fr-fr']);
    expect(records()).toEqual({ available: answer, installed, toUpdate: [] });
    expect(newerRelease('fr-fr')).toEqual(answer[0]);
  });

  it.each<[string, string | null, boolean]>([
    ['a later common release', '2025-05-01T00:00:00Z', true],
    ['the same common release', COMMON_IN_DATABASE, false],
    ['an earlier common release', '2025-01-01T00:00:00Z', false],
    ['a common release without a date', null, false],
  ])('downloads the common database again for %s', async (_, date, downloads) => {
    const common = date === null ? { langue: 'common' } : release('common', date);
    serve({ releases: [common] });
    const logged = vi.spyOn(console, 'log').mockImplementation(() => {});
    await checkReleases('fr-fr', []);
    expect(commonDownloads()).toBe(downloads ? 1 : 0);
    if (downloads) expect(logged).toHaveBeenCalledWith('download updated common database finish', common);
  });

  it('downloads the common database again when it records no release of itself', async () => {
    const connection = new Database(commonPath);
    connection.prepare("DELETE FROM langue_last_updateds WHERE langue = 'common'").run();
    connection.close();
    serve({ releases: [release('common', '2020-01-01T00:00:00Z')] });
    vi.spyOn(console, 'log').mockImplementation(() => {});
    await checkReleases('fr-fr', []);
    expect(commonDownloads()).toBe(1);
  });

  it.each<[string, ContentApiOptions, string]>([
    ['a failing answer', { releaseStatus: 500, releases: { message: 'down' } }, 'HTTP error 500'],
    ['an answer that is not a list of releases', { releases: { data: [] } }, 'The release list is not a list of release records.'],
    ['a release without its language', { releases: [{ updated_at: '2025-06-01T00:00:00Z' }] }, 'The release list is not a list of release records.'],
  ])('leaves the three records as they were on %s, and says why', async (_, options, message) => {
    const before = {
      available: [release('fr-fr', '2025-06-01T00:00:00Z')],
      installed: [release('fr-fr', '2025-05-01T00:00:00Z')],
      toUpdate: ['fr-fr'],
    };
    store('languesAvailableUpdates', before.available);
    store('languesLastUpdates', before.installed);
    store('totalLanguesToUpdate', before.toUpdate);
    serve(options);
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    await checkReleases('fr-fr', ['fr-fr']);
    expect(records()).toEqual(before);
    expect(logged).toHaveBeenCalledWith('Error fetching updates:', new Error(message));
    expect(commonDownloads()).toBe(0);
  });
});
