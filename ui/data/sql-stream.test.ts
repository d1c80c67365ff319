import { invoke } from '../host/bridge';
import { holdHostCalls, installFakeHost, type FakeHost, type FakeHostOptions } from '../testing/fake-host';
import { selectRows, type DatabaseHandle } from './sql';
import { streamRows } from './sql-stream';

// The generated French database holds 5801 verses.
const VERSE_IDS = 'SELECT id FROM verses ORDER BY id';
type Id = { id: number };

let host: FakeHost;
let db: DatabaseHandle;
async function startHost(options?: FakeHostOptions) {
  host = installFakeHost(options);
  db = await invoke<DatabaseHandle>('sql|load', { db: `sqlite:${host.placeDatabase('fr/zefira_fr.db')}` });
  host.calls.length = 0;
}
afterEach(() => host.dispose());

// The stream calls made, with each stream id shown as A, B... in the order the ids first appear.
function streamCalls() {
  const names = new Map<unknown, string>();
  return host.calls
    .filter((call) => call.command.startsWith('sql|stream_'))
    .map(({ command, args }) => {
      if (!names.has(args.stream)) names.set(args.stream, String.fromCharCode(65 + names.size));
      const call = [command.slice('sql|stream_'.length), names.get(args.stream)];
      return args.rows === undefined ? call : [...call, args.rows];
    });
}
const openedStream = () => String(host.calls.find((call) => call.command === 'sql|stream_open')!.args.stream);

async function chunksOf(stream: AsyncIterable<Id[]>): Promise<Id[][]> {
  const chunks: Id[][] = [];
  for await (const chunk of stream) chunks.push(chunk);
  return chunks;
}

describe('streamRows', () => {
  it('yields a small first chunk, then large ones, which together are the whole select', async () => {
    await startHost();
    const chunks = await chunksOf(streamRows<Id>(db, VERSE_IDS));
    expect(chunks.map((chunk) => chunk.length)).toEqual([200, 5000, 601]);
    expect(chunks.flat()).toEqual(await selectRows<Id>(db, VERSE_IDS));
    // The stream closed itself with its last chunk.
    expect(streamCalls()).toEqual([['open', 'A'], ['next', 'A', 200], ['next', 'A', 5000], ['next', 'A', 5000]]);
  });

  it('binds the values, and yields no chunk for no rows', async () => {
    await startHost();
    const query = 'SELECT id FROM verses WHERE id BETWEEN ? AND ? ORDER BY id';
    expect(await chunksOf(streamRows<Id>(db, query, [10, 12]))).toEqual([[{ id: 10 }, { id: 11 }, { id: 12 }]]);
    expect(await chunksOf(streamRows<Id>(db, query, [12, 10]))).toEqual([]);
  });

  it('keeps streams read side by side apart', async () => {
    await startHost();
    const queries = ['SELECT id FROM verses WHERE id % 2 = 1 ORDER BY id', 'SELECT id FROM verses WHERE id % 2 = 0 ORDER BY id'];
    const streams = queries.map((query) => streamRows<Id>(db, query));
    const firsts: Id[][] = [];
    for (const stream of streams) firsts.push((await stream.next()).value as Id[]);
    for (const [index, stream] of streams.entries())
      expect([...firsts[index]!, ...(await chunksOf(stream)).flat()]).toEqual(await selectRows<Id>(db, queries[index]!));
  });

  it.each([
    ['the consumer stops', (_: AbortController, stream: AsyncGenerator<Id[]>) => stream.return(undefined), 'ended'],
    ['the signal fires', (controller: AbortController, stream: AsyncGenerator<Id[]>) => (controller.abort('changed'), stream.next()), 'changed'],
  ])('closes the stream at once when %s, leaving the chunk on its way unread', async (_, stop, outcome) => {
    await startHost();
    const controller = new AbortController();
    const stream = streamRows<Id>(db, VERSE_IDS, [], controller.signal);
    expect((await stream.next()).value).toHaveLength(200);
    expect((await stream.next()).value).toHaveLength(5000);
    expect(await stop(controller, stream).then(() => 'ended', (reason: unknown) => reason)).toBe(outcome);
    // The first chunk was handed on before the next was asked for; the third was asked for while
    // the second was handled.
    expect(streamCalls()).toEqual([['open', 'A'], ['next', 'A', 200], ['next', 'A', 5000], ['next', 'A', 5000], ['close', 'A']]);
    const id = openedStream();
    await expect(invoke('sql|stream_next', { stream: id, rows: 1 })).rejects.toBe(`stream ${id} is not open`);
  });

  it('asks for the first chunk without waiting for the answer to the open', async () => {
    await startHost();
    // The host takes every call at once; the open's answer is held back.
    const release = holdHostCalls((command) => command === 'sql|stream_open', 'answer');
    const first = streamRows<Id>(db, VERSE_IDS).next();
    await vi.waitFor(() => expect(streamCalls()).toEqual([['open', 'A'], ['next', 'A', 200]]));
    release();
    expect((await first).value).toHaveLength(200);
  });

  it('opens nothing for a signal that has already fired', async () => {
    await startHost();
    await expect(chunksOf(streamRows<Id>(db, VERSE_IDS, [], AbortSignal.abort('gone')))).rejects.toBe('gone');
    expect(host.calls).toEqual([]);
  });

  it('rejects a faulty statement with the text a select gives, leaving nothing open', async () => {
    await startHost();
    const query = 'SELECT nope FROM verses';
    const selectError = await selectRows(db, query).catch((reason: unknown) => reason);
    expect(selectError).toMatch(/no such column: nope/);
    await expect(chunksOf(streamRows<Id>(db, query))).rejects.toBe(selectError);
    // The first pull went out behind the open and was refused with it.
    expect(streamCalls()).toEqual([['open', 'A'], ['next', 'A', 200]]);
  });

  it('passes on a failing step and still closes the stream', async () => {
    await startHost({ commands: { 'sql|stream_next': () => { throw 'disk I/O error'; } } });
    await expect(chunksOf(streamRows<Id>(db, VERSE_IDS))).rejects.toBe('disk I/O error');
    expect(streamCalls()).toEqual([['open', 'A'], ['next', 'A', 200], ['close', 'A']]);
    expect(await invoke('sql|stream_close', { stream: openedStream() })).toBe(false);
  });
});
