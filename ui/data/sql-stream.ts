import { invoke } from '../host/bridge';
import type { DatabaseHandle, Row, SqlValue } from './sql';

// The first chunk is small so that the first rows show at once; the later ones are large enough
// to keep the round trips few, and small enough to keep each answer light for the host.
export const FIRST_CHUNK_ROWS = 200;
export const LATER_CHUNK_ROWS = 5_000;

interface StreamChunk<T> {
  readonly rows: T[];
  readonly done: boolean;
}

// Stream ids must not repeat across reloads either: the host may still hold a stream that the
// previous document left open. The document's start time tells documents apart.
const documentTag = Math.round(performance.timeOrigin * 1000).toString(36);
let streamsOpened = 0;

/**
 * The rows of a stream the host has opened, in chunks pulled one after the other. Only non-empty
 * chunks are yielded. The host's statement is closed as soon as the consumer stops early, the
 * signal fires or a call fails; it closes itself once it has run out of rows.
 */
export async function* pullRows<T = Row>(stream: string, signal?: AbortSignal): AsyncGenerator<T[], void, undefined> {
  let open = true;
  try {
    for (let rows = FIRST_CHUNK_ROWS; ; rows = LATER_CHUNK_ROWS) {
      signal?.throwIfAborted();
      const chunk = await invoke<StreamChunk<T>>('sql|stream_next', { stream, rows });
      open = !chunk.done;
      if (chunk.rows.length > 0) yield chunk.rows;
      if (chunk.done) return;
    }
  } finally {
    if (open) await invoke<boolean>('sql|stream_close', { stream });
  }
}

/** The rows of the stream that `open` asks the host to open under the id it is given: see pullRows. */
export async function* streamOpenedBy<T = Row>(
  open: (stream: string) => Promise<unknown>,
  signal?: AbortSignal,
): AsyncGenerator<T[], void, undefined> {
  signal?.throwIfAborted();
  streamsOpened += 1;
  const stream = `rows-${documentTag}-${streamsOpened}`;
  await open(stream);
  yield* pullRows<T>(stream, signal);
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
