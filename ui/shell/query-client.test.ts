import { onlineManager, type QueryClient } from '@tanstack/react-query';
import Database from 'better-sqlite3';
import { NetworkFailure } from '../data/network-failure';
import { sermonListQueryOptions } from '../sermons/list/sermon-list-query';
import { sermonByNumberQueryOptions } from '../sermons/reader/sermon-by-number';
import { stubContentApi, type ContentApiStub } from '../testing/content-api-stub';
import { installFakeHost, type FakeHost } from '../testing/fake-host';
import { createQueryClient } from './query-client';

// The page's own cache settings over the generated French database; the clock is fake, so "in
// under a second" and "after 1, 2 and 4 seconds" are counted, never waited for.
let host: FakeHost;
let api: ContentApiStub | undefined;
let client: QueryClient;
beforeEach(() => {
  host = installFakeHost();
  host.placeDatabase('fr/zefira_fr.db');
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
  client = createQueryClient();
  // As the provider does: the cache now hears the network come and go.
  client.mount();
});
afterEach(() => {
  client.unmount();
  client.clear();
  onlineManager.setOnline(true);
  vi.useRealTimers();
  vi.restoreAllMocks();
  api?.restore();
  api = undefined;
  host.dispose();
});

const sermonSelects = () => host.statements().filter((statement) => statement.query.startsWith('SELECT * FROM sermons'));

interface Outcome {
  settled: 'pending' | 'resolved' | 'rejected';
  value?: unknown;
}

// How a query stands once the fake clock has run `ms` on.
async function outcomeAfter(ms: number, promise: Promise<unknown>): Promise<Outcome> {
  const outcome: Outcome = { settled: 'pending' };
  promise.then(
    (value) => Object.assign(outcome, { settled: 'resolved', value }),
    (value: unknown) => Object.assign(outcome, { settled: 'rejected', value }),
  );
  await vi.advanceTimersByTimeAsync(ms);
  return outcome;
}

describe('the query cache of the page', () => {
  // Regression: a missing sermon was asked four times over eight seconds before it was reported.
  it.each([
    ['a sermon number that does not exist', () => sermonByNumberQueryOptions('fr-fr', '9999'), /Model not found for sermons/],
    ['a statement the database refuses', () => sermonByNumberQueryOptions('fr-fr', '1'), /no such table/],
  ])('reports %s in under a second, asking once', async (what, options, message) => {
    if (what.startsWith('a statement')) host.placeDatabase('fr/zefira_fr.db', 'common/common.db');
    const outcome = await outcomeAfter(999, client.fetchQuery(options()));
    expect(outcome).toMatchObject({ settled: 'rejected' });
    expect(String(outcome.value)).toMatch(message);
    expect(sermonSelects()).toHaveLength(1);
  });

  it('reports a broken sermon record in under a second, asking once', async () => {
    const db = host.placeDatabase('fr/zefira_fr.db');
    const writable = new Database(db);
    writable.prepare("UPDATE sermons SET number = 'un' WHERE number = 1").run();
    writable.close();
    const outcome = await outcomeAfter(999, client.fetchQuery(sermonListQueryOptions('fr-fr', { search: '', order: 'ASC' })));
    expect(outcome).toMatchObject({ settled: 'rejected' });
    expect(String(outcome.value)).toMatch(/number must be integer/);
    expect(host.statements().filter((statement) => statement.query.startsWith('SELECT s.*'))).toHaveLength(1);
  });

  it('tries a failed download again after 1, 2 and 4 seconds, then reports the network failure', async () => {
    api = stubContentApi({ urlStatus: 503 });
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const asked = () => api!.requests.filter((request) => request.url.includes('/cn-zh/download-url')).length;
    const query = client.fetchQuery(sermonByNumberQueryOptions('cn-zh', '1'));
    expect(await outcomeAfter(0, query)).toEqual({ settled: 'pending' });
    expect(asked()).toBe(1);
    await vi.advanceTimersByTimeAsync(1000);
    expect(asked()).toBe(2);
    await vi.advanceTimersByTimeAsync(2000);
    expect(asked()).toBe(3);
    const outcome = await outcomeAfter(4000, query);
    expect(asked()).toBe(4);
    expect(outcome).toMatchObject({ settled: 'rejected', value: expect.any(NetworkFailure) as unknown });
  });

  it('reads a database on this machine while the system says it is offline', async () => {
    onlineManager.setOnline(false);
    const outcome = await outcomeAfter(0, client.fetchQuery(sermonByNumberQueryOptions('fr-fr', '5')));
    expect(outcome).toMatchObject({ settled: 'resolved', value: { number: 5, chapter: 'T52-0405' } });
  });

  it('waits for the network, offline, to try a failed download again, and then gets it', async () => {
    onlineManager.setOnline(false);
    api = stubContentApi({ urlStatus: 503 });
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const query = client.fetchQuery(sermonByNumberQueryOptions('cn-zh', '1'));
    expect(await outcomeAfter(60_000, query)).toEqual({ settled: 'pending' });
    expect(client.getQueryCache().find({ queryKey: ['sermons', 'cn-zh', 'number', '1'] })?.state.fetchStatus).toBe('paused');
    expect(api.requests).toHaveLength(1);

    api.restore();
    api = stubContentApi();
    onlineManager.setOnline(true);
    const outcome = await outcomeAfter(1000, query);
    expect(outcome).toMatchObject({ settled: 'resolved', value: { number: 1 } });
  });
});
