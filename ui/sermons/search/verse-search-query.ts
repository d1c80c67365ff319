import {
  experimental_streamedQuery as streamedQuery,
  queryOptions,
  useQuery,
  type Query,
  type QueryClient,
} from '@tanstack/react-query';
import { openDatabase } from '../../data/open-database';
import type { DatabaseHandle } from '../../data/sql';
import { streamOpenedBy, type ChunkSizes } from '../../data/sql-stream';
import { invoke } from '../../host/bridge';
import { useLanguage } from '../../i18n/language-provider';

// One verse that holds the term in its title or its markup, with its sermon's number.
export interface VerseSearchHit {
  readonly id: number;
  readonly sermon_id: number;
  /** the verse's number within its sermon */
  readonly number: number;
  readonly title: string | null;
  /** an HTML fragment */
  readonly content: string | null;
  readonly verse_links: string | null;
  readonly is_active: number;
  readonly sermon_number: number;
}

// The hits of a term as the search names them: the verse id of each, newest first, and the
// database their rows are asked from; `complete` once the search has run to its end.
export interface VerseSearchIds {
  readonly db: DatabaseHandle | null;
  readonly ids: readonly number[];
  readonly complete: boolean;
}

// Ids cost a few characters each, so all of a one-letter term's 165,000 come in a few messages;
// each later chunk is about 140 kB, a few milliseconds of the host's main thread to send.
const ID_CHUNKS: ChunkSizes = { first: 200, later: 20_000 };
// The rows of the hits are asked for in batches of consecutive hits, as the list shows them.
export const HIT_ROWS_BATCH = 40;

/** The ids of the batch of hits that holds the hit at `index`. */
export function batchIdsAt(ids: readonly number[], index: number): readonly number[] {
  const start = index - (index % HIT_ROWS_BATCH);
  return ids.slice(start, start + HIT_ROWS_BATCH);
}

// The rows of a batch of hits, in the search's order; fixed for the term and the file, so never
// asked for again while they are kept.
export function verseHitRowsQueryOptions(db: DatabaseHandle | null, term: string, ids: readonly number[]) {
  return queryOptions({
    queryKey: ['search-verses-rows', db, term, ...ids],
    queryFn: () => invoke<VerseSearchHit[]>('sql|search_verses_rows', { db, term, ids }),
    enabled: db !== null && ids.length > 0,
    staleTime: Infinity,
  });
}

/**
 * The row of the hit at `index` among the rows of its batch. Its id names it; should a database
 * repeat a verse id, the rows of that id are taken in their order.
 */
export function hitAt(ids: readonly number[], index: number, rows: readonly VerseSearchHit[] | undefined) {
  const id = ids[index];
  let repeat = 0;
  while (index - repeat > 0 && ids[index - repeat - 1] === id) repeat += 1;
  return rows?.filter((row) => row.id === id)[repeat];
}

// Every matching verse of an active sermon, newest first, with no limit and no minimum length;
// the host runs the statement, through its index of the database when it can, and streams the
// ids of the hits. Stopping early (the signal) closes the statement in the host. The rows of the
// first hits are asked for before the first ids are handed on, so that the list's first paint
// shows them; should the host refuse them, the search fails. The last chunk, with no ids, says
// that the search ran to its end.
export async function* searchVerses(
  code: string,
  term: string,
  client: QueryClient,
  signal?: AbortSignal,
): AsyncGenerator<VerseSearchIds> {
  if (term === '') {
    yield { db: null, ids: [], complete: true };
    return;
  }
  const db = await openDatabase(code, false);
  let first = true;
  for await (const ids of streamOpenedBy<number>(
    (stream) => invoke<{ indexed: boolean }>('sql|search_verses_open', { db, term, stream }),
    signal,
    ID_CHUNKS,
  )) {
    if (first) await client.fetchQuery(verseHitRowsQueryOptions(db, term, batchIdsAt(ids, 0)));
    first = false;
    yield { db, ids, complete: false };
  }
  yield { db, ids: [], complete: true };
}

// The data is every hit's id so far: it is there from the first chunk on, and the query stays
// fetching until the last. A changed term drops the query, whose signal ends the stream.
export function verseSearchQueryOptions(code: string, term: string) {
  return queryOptions({
    queryKey: ['search-verses', code, term],
    queryFn: streamedQuery({
      streamFn: ({ client, signal }) => searchVerses(code, term, client, signal),
      reducer: (hits: VerseSearchIds, chunk: VerseSearchIds): VerseSearchIds => ({
        db: chunk.db,
        ids: hits.ids.concat(chunk.ids),
        complete: chunk.complete,
      }),
      initialValue: { db: null, ids: [], complete: false },
      // A refetch (window focus, retry) keeps the shown hits until its stream is complete.
      refetchMode: 'replace',
    }),
    // The hits of a term are fixed for the file, as the rows are: a search that ran to its end is
    // kept as it is (the dialog opened again, the term typed again, the window focused), and the
    // whole stream is not read again unless the language's database is replaced (its queries are
    // invalidated then). One left before its end (the dialog closed) runs again when next shown.
    staleTime: ({ state }: Query<VerseSearchIds>) => (state.data?.complete ? Infinity : 0),
    // Each chunk only adds hits; comparing the whole list with the last one, deep, would cost
    // more per chunk the longer it grows.
    structuralSharing: false,
  });
}

export function useVerseSearch(term: string) {
  const { lng } = useLanguage();
  return useQuery(verseSearchQueryOptions(lng, term));
}
