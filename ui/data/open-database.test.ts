import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { stubContentApi, type ContentApiOptions, type ContentApiStub } from '../testing/content-api-stub';
import { contentFixture } from '../testing/content-fixtures';
import { installFakeHost, type FakeHost } from '../testing/fake-host';
import { databaseDownloadAddress } from './content-api';
import { downloadDatabase } from './download-database';
import type { DownloadProgressReport } from './download-progress';
import { fetchListPage } from './list-page';
import { LISTS } from './lists';
import { NetworkFailure } from './network-failure';
import { openDatabase } from './open-database';
import { selectRows } from './sql';

let host: FakeHost;
let api: ContentApiStub | undefined;
beforeEach(() => {
  host = installFakeHost();
});
afterEach(() => {
  api?.restore();
  api = undefined;
  host.dispose();
  vi.restoreAllMocks();
});

const serve = (options: ContentApiOptions = {}) => (api = stubContentApi({ chunkSize: 256 * 1024, ...options }));
const fixtureBytes = (path: string) => readFileSync(contentFixture(path));
const fileNames = (folder: string) => readdirSync(join(host.appData, folder));
// Buffer.equals: a deep toEqual over megabytes takes minutes.
const holds = (path: string, fixture: string) => readFileSync(path).equals(fixtureBytes(fixture));

describe('openDatabase', () => {
  it('loads a database that is there without asking the content API', async () => {
    const stub = serve();
    host.placeDatabase('fr/zefira_fr.db');
    expect(await openDatabase('fr-fr')).toBe(`sqlite:${host.appData}/fr/zefira_fr.db`);
    expect(stub.requests).toEqual([]);
  });

  it('downloads a missing database first, reporting progress, 100 once the file is in place', async () => {
    const stub = serve();
    const target = join(host.appData, 'cn/zefira_zh.db');
    const progress: (DownloadProgressReport & { present: boolean })[] = [];
    const db = await openDatabase('cn-zh', false, (report) => progress.push({ ...report, present: existsSync(target) }));

    expect(stub.requests.map((request) => request.url)).toEqual([
      expect.stringMatching(/^https:\/\/content\.test\/api\/cn-zh\/download-url\?t=\d+$/),
      'https://files.content.test/cn/zefira_zh.db?signature=test',
    ]);
    expect(stub.requests[0]?.init?.cache).toBe('no-store');
    expect(host.calls.find((call) => call.command === 'download_database')?.args).toEqual({
      id: `database:${target}`,
      url: 'https://files.content.test/cn/zefira_zh.db?signature=test',
      dbPath: target,
    });
    expect(holds(target, 'cn/zefira_zh.db')).toBe(true);
    expect(fileNames('cn')).toEqual(['zefira_zh.db']);

    const size = Math.round((fixtureBytes('cn/zefira_zh.db').length / 1048576) * 10) / 10;
    expect(progress.length).toBeGreaterThan(2);
    expect(progress.at(-1)).toEqual({ percent: 100, downloadSize: size, totalSize: size, present: true });
    expect(progress.slice(0, -1).every((report) => report.percent < 100 && !report.present)).toBe(true);
    expect(progress.map((report) => report.percent)).toEqual([...progress.map((report) => report.percent)].sort((a, b) => a - b));
    expect(await selectRows(db, 'SELECT COUNT(*) as total FROM sermons')).toEqual([{ total: 70 }]);
  });

  it('opens common.db for a common statement while the language is fr-fr', async () => {
    const stub = serve();
    const { data } = await fetchListPage('fr-fr', LISTS.albums, { is_active: true });
    expect(data).toHaveLength(6);
    expect(stub.requests[0]?.url).toMatch(/^https:\/\/content\.test\/api\/common\/download-url\?t=\d+$/);
    const resolved = host.calls.filter((call) => call.command === 'resolve_db_info').map((call) => call.args);
    expect(resolved.length).toBeGreaterThan(0);
    expect(resolved.every((args) => args.initial === 'fr-fr' && args.isCommon === true)).toBe(true);
    expect(host.calls.find((call) => call.command === 'sql|load')?.args).toEqual({
      db: `sqlite:${host.appData}/common/common.db`,
    });
  });

  it('shares one download among concurrent opens of the same missing database', async () => {
    const stub = serve({ chunkSize: 64 * 1024 });
    const first: number[] = [];
    const second: number[] = [];
    const handles = await Promise.all([
      openDatabase('cn-zh', false, (report) => first.push(report.percent)),
      openDatabase('cn-zh', false, (report) => second.push(report.percent)),
      openDatabase('cn-zh'),
    ]);
    expect(new Set(handles).size).toBe(1);
    expect(stub.requests).toHaveLength(2);
    expect(first.at(-1)).toBe(100);
    expect(second.at(-1)).toBe(100);
  });

  it('fails as the network failed, leaving no file and loading nothing, when the download of a missing database fails', async () => {
    serve({ urlStatus: 500 });
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const failure = openDatabase('cn-zh');
    await expect(failure).rejects.toBeInstanceOf(NetworkFailure);
    await expect(failure).rejects.toThrow('The database cn/zefira_zh.db is not on this machine and its download failed.');
    await expect(failure).rejects.toMatchObject({ reason: 'Failed to fetch signed url.' });
    expect(fileNames('cn')).toEqual([]);
    expect(host.calls.map((call) => call.command)).not.toContain('sql|load');
  });
});

describe('downloadDatabase over a good database', () => {
  const english = () => new Uint8Array(fixtureBytes('en/zefira_en.db'));
  const download = (onProgress?: (report: DownloadProgressReport) => void, isCancelled?: () => boolean) =>
    downloadDatabase(databaseDownloadAddress('fr-fr'), 'fr-fr', false, onProgress, isCancelled);

  it('replaces it once the whole new file has arrived', async () => {
    serve({ body: english() });
    const path = host.placeDatabase('fr/zefira_fr.db');
    expect(await download()).toBe('installed');
    expect(holds(path, 'en/zefira_en.db')).toBe(true);
    expect(fileNames('fr')).toEqual(['zefira_fr.db']);
  });

  const refusingHost = { commands: { download_database: () => { throw 'too many downloads at once: 32 are running; wait for one to end'; } } };

  it.each([
    ['a failing download-url answer', { urlStatus: 500 }, 'Failed to fetch signed url.'],
    ['a failing file answer', { fileStatus: 404 }, /^Upstream error: 404/],
    ['no Content-Length', { omitLength: true }, 'No content-length header in response.'],
    ['a body shorter than announced', { cutAfter: 300 * 1024 }, 'Connection closed'],
    ['a body that is not SQLite', { body: new TextEncoder().encode('<html>maintenance</html>') }, /^The downloaded file is not a whole SQLite database: /],
    ['a host that refuses the download', { host: refusingHost }, /^too many downloads at once/],
  ] as const)('keeps it on %s, with no temporary file left, and says the download failed', async (_, knobs, message) => {
    const { host: hostOptions, ...apiOptions } = { host: undefined, ...knobs };
    if (hostOptions) {
      host.dispose();
      host = installFakeHost(hostOptions);
    }
    serve({ body: english(), ...apiOptions });
    const path = host.placeDatabase('fr/zefira_fr.db');
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    const progress: DownloadProgressReport[] = [];

    // The outcome carries the host's (or the page's) text, for the reader to be told why.
    const outcome = await download((report) => progress.push(report));
    expect(typeof outcome === 'object' ? outcome.failed : outcome).toMatch(message);

    expect(holds(path, 'fr/zefira_fr.db')).toBe(true);
    expect(fileNames('fr')).toEqual(['zefira_fr.db']);
    expect(progress.map((report) => report.percent)).not.toContain(100);
    const error: unknown = logged.mock.calls.at(-1)?.[0];
    expect(error instanceof Error ? error.message : error).toMatch(message);
  });

  // A cancel once waited for the next piece, for ever when the server had stalled.
  it.each([
    ['after the first piece', false],
    ['while the server sends nothing more', true],
  ])('cancels it %s, keeping the old file and leaving no temporary one', async (_, stalls) => {
    serve({ body: english(), chunkSize: 64 * 1024, beforeChunk: (index) => (stalls && index > 0 ? new Promise(() => {}) : undefined) });
    const path = host.placeDatabase('fr/zefira_fr.db');
    const warned = vi.spyOn(console, 'warn').mockImplementation(() => {});
    let cancelled = false;
    // Stalled, no event comes to test the flag on: the cancel must come all the same.
    const cancelOnFirstPiece = () => (stalls ? void setTimeout(() => (cancelled = true), 50) : (cancelled = true));

    expect(await download(cancelOnFirstPiece, () => cancelled)).toBe('cancelled');

    expect(host.calls.filter((call) => call.command === 'cancel_download').map((call) => call.args)).toEqual([{ id: `database:${path}` }]);
    expect(holds(path, 'fr/zefira_fr.db')).toBe(true);
    expect(fileNames('fr')).toEqual(['zefira_fr.db']);
    expect(warned).toHaveBeenCalledWith('Download cancelled by user.');
  });

  it.each([
    ['goes on while one of its callers still wants it', [true, false], true],
    ['stops when every caller cancels', [true, true], false],
  ])('a shared download %s', async (_, cancels, replaced) => {
    serve({ body: english(), chunkSize: 64 * 1024 });
    const path = host.placeDatabase('fr/zefira_fr.db');
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const outcomes = await Promise.all(cancels.map((cancelled) => download(undefined, () => cancelled)));
    expect(outcomes).toEqual(cancels.map(() => (replaced ? 'installed' : 'cancelled')));
    expect(holds(path, replaced ? 'en/zefira_en.db' : 'fr/zefira_fr.db')).toBe(true);
  });
});
