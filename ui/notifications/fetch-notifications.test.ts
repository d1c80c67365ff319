import { installFakeHost, TEST_SETTINGS, type FakeHost } from '../testing/fake-host';
import { message } from '../testing/notification-fixture';
import { fetchNotifications, messagesQuery } from './fetch-notifications';
import { NOTIFICATIONS_KEY, readNotifications, writeNotifications } from './notification-store';

describe('the messages query', () => {
  it('asks for the installed languages and common, leaves out the marked messages, then the filters, in that order', () => {
    const stored = [
      message(3),
      message(7, { read_at: '2025-02-01T00:00:00.000Z' }),
      message('a b', { deleted_at: '2025-02-02T00:00:00.000Z' }),
      message(9, { read_at: 'soon', deleted_at: null }),
      message(11, { read_at: '2025-01-01T00:00:00.000Z', deleted_at: '2025-01-02T00:00:00.000Z' }),
    ];
    const query = messagesQuery(['fr-fr', 'en-en'], stored);
    expect(query).toBe(
      'langs%5B%5D=fr-fr&langs%5B%5D=en-en&langs%5B%5D=common&ids_not_in%5B%5D=7&ids_not_in%5B%5D=a+b&ids_not_in%5B%5D=11&type=server&is_active=true&per_page=1000',
    );
  });

  it('asks for common alone when no language is installed', () => {
    expect(messagesQuery([], [])).toBe('langs%5B%5D=common&type=server&is_active=true&per_page=1000');
  });
});

describe('fetching', () => {
  let host: FakeHost;
  let answer: () => Response;
  const requests: { url: string; init?: RequestInit }[] = [];
  const original = globalThis.fetch;

  beforeEach(() => {
    host = installFakeHost();
    requests.length = 0;
    globalThis.fetch = (input: RequestInfo | URL, init?: RequestInit) => {
      requests.push({ url: input instanceof Request ? input.url : String(input), init });
      return Promise.resolve(answer());
    };
  });
  afterEach(() => {
    globalThis.fetch = original;
    host.dispose();
    localStorage.clear();
    vi.restoreAllMocks();
  });

  const json = (value: unknown, status = 200) => () => new Response(JSON.stringify(value), { status });

  it('asks the content API without credentials and stores the answer merged, newest first', async () => {
    const read = message(1, { read_at: '2025-03-01T00:00:00.000Z' });
    writeNotifications([read, message(2, { content: 'old' })]);
    answer = json({ data: [message(2, { content: 'new' }), message(5, { updated_at: '2025-02-01T00:00:00.000Z' }), { content: 'no id' }] });

    await fetchNotifications(['fr-fr']);

    expect(requests).toHaveLength(1);
    expect(requests[0]!.url).toBe(
      `${TEST_SETTINGS.contentApiBase}/auth/messages?langs%5B%5D=fr-fr&langs%5B%5D=common&ids_not_in%5B%5D=1&type=server&is_active=true&per_page=1000`,
    );
    expect(requests[0]!.init?.credentials).toBe('omit');
    expect(readNotifications().map((record) => [record.id, record.content])).toEqual([
      [1, read.content],
      [5, '<p>Message 5</p>'],
      [2, 'new'],
    ]);
  });

  it.each([
    ['a status outside success', json({ data: [] }, 503), 'HTTP error 503'],
    ['an answer without a list', json({ data: 'none' }), 'The messages answer holds no list of records.'],
    ['an answer that is not JSON', () => new Response('<html>'), 'JSON'],
  ])('logs %s and leaves the stored list as it was', async (_, failing, reason) => {
    writeNotifications([message(1)]);
    const before = localStorage.getItem(NOTIFICATIONS_KEY);
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    answer = failing;

    await expect(fetchNotifications(['fr-fr'])).resolves.toBeUndefined();

    expect(logged).toHaveBeenCalledTimes(1);
    expect(logged.mock.calls[0]![0]).toBe('Erreur lors du chargement des notifications :');
    expect(String(logged.mock.calls[0]![1])).toContain(reason);
    expect(localStorage.getItem(NOTIFICATIONS_KEY)).toBe(before);
  });

  it('logs a network failure and never rejects', async () => {
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    globalThis.fetch = () => Promise.reject(new TypeError('Failed to fetch'));
    await expect(fetchNotifications([])).resolves.toBeUndefined();
    expect(logged).toHaveBeenCalledWith('Erreur lors du chargement des notifications :', expect.any(TypeError));
    expect(localStorage.getItem(NOTIFICATIONS_KEY)).toBeNull();
  });

  // A message marked while the answer was on its way lost its mark to the server's copy.
  it('keeps a mark made while the request ran', async () => {
    writeNotifications([message(4)]);
    answer = () => {
      writeNotifications([message(4, { read_at: '2025-04-01T00:00:00.000Z' })]);
      return new Response(JSON.stringify({ data: [message(4, { content: 'server copy' })] }));
    };
    await fetchNotifications(['fr-fr']);
    expect(readNotifications()).toEqual([message(4, { read_at: '2025-04-01T00:00:00.000Z' })]);
  });
});
