import { invoke } from '../host/bridge';
import type { DatabaseHandle, Row, SqlValue } from './sql';

// How many rows each pull asks for: a small first chunk, so that the first rows show at once,
// then larger ones. The later ones are a trade: each costs the page about two parses of its bytes
// in one task (the web channel's message, then the answer in it), which a keystroke waits behind,
// while each pull has a fixed cost of its own.
export interface ChunkSizes {
  readonly first: number;
  readonly later: number;
}
export const ROW_CHUNKS: ChunkSizes = { first: 200, later: 5_000 };

interface StreamChunk<T> {
  readonly rows: T[];
  readonly done: boolean;
}

// Stream ids must not repeat across reloads either: the host may still hold a stream that the
// previous document left open. The document's start time tells documents apart.
const documentTag = Math.round(performance.timeOrigin * 1000).toString(36);
let streamsOpened = 0;

/** A stream id of its own, for a command that opens a stream. */
export function newStreamId(): string {
  streamsOpened += 1;
  return `rows-${documentTag}-${streamsOpened}`;
}

/**
 * The rows of a stream the host holds open, pulled in chunks. Only non-empty chunks are yielded.
 * `opened` is the call that opens the stream, when the first pull follows it without waiting.
 * The first chunk is handed on before the next is asked for, so that whatever the consumer asks
 * the host about the first rows is answered first; from then on the host reads the next chunk
 * while the consumer handles the last. The stream is closed as soon as the consumer stops early,
 * the signal fires or a pull fails; it closes itself in the host once it has run out of rows.
 */
export async function* pullRows<T = Row>(
  stream: string,
  signal?: AbortSignal,
  chunks: ChunkSizes = ROW_CHUNKS,
  opened: Promise<unknown> = Promise.resolve(),
): AsyncGenerator<T[], void, undefined> {
  const pull = (rows: number) => {
    const chunk = invoke<StreamChunk<T>>('sql|stream_next', { stream, rows });
    // Awaited below, unless the reading stops first: its failure is then of no interest.
    chunk.catch(() => undefined);
    return chunk;
  };
  let open = true;
  try {
    signal?.throwIfAborted();
    let next: Promise<StreamChunk<T>> | null = pull(chunks.first);
    // A stream that was never opened needs no closing; its refusal is the one to report.
    await opened.catch((reason: unknown) => {
      open = false;
      throw reason;
    });
    for (let first = true; ; first = false) {
      const chunk: StreamChunk<T> = await (next ?? pull(chunks.later));
      // A chunk that arrives after the signal fired is not handed on.
      signal?.throwIfAborted();
      open = !chunk.done;
      next = open && !first ? pull(chunks.later) : null;
      if (chunk.rows.length > 0) yield chunk.rows;
      if (!open) return;
    }
  } finally {
    if (open) await invoke<boolean>('sql|stream_close', { stream });
  }
}

/** The rows of the stream that `open` asks the host to open under the id it is given: see pullRows. */
export async function* streamOpenedBy<T = Row>(
  open: (stream: string) => Promise<unknown>,
  signal?: AbortSignal,
  chunks?: ChunkSizes,
): AsyncGenerator<T[], void, undefined> {
  signal?.throwIfAborted();
  const stream = newStreamId();
  // The host runs SQL commands in the order they are called, so the first pull need not wait for
  // the open's answer: one round trip fewer before the first rows.
  yield* pullRows<T>(stream, signal, chunks, open(stream));
}

/** The rows of a statement, streamed. */
export function streamRows<T = Row>(
  db: DatabaseHandle,
  query: string,
  values: readonly SqlValue[] = [],
  signal?: AbortSignal,
): AsyncGenerator<T[], void, undefined> {
  return streamOpenedBy<T>((stream) => invoke<null>('sql|stream_open', { db, query, values, stream }), signal);
}
