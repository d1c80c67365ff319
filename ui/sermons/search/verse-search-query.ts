import { experimental_streamedQuery as streamedQuery, queryOptions, useQuery } from '@tanstack/react-query';
import { openDatabase } from '../../data/open-database';
import { streamOpenedBy } from '../../data/sql-stream';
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

// Every matching verse of an active sermon, newest first, with no limit and no minimum length;
// the host runs the statement, through its index of the database when it can. A one-letter term
// finds most of the corpus, so the hits come in chunks; stopping early (the signal) closes the
// statement in the host.
export async function* searchVerses(code: string, term: string, signal?: AbortSignal): AsyncGenerator<VerseSearchHit[]> {
  if (term === '') return;
  const db = await openDatabase(code, false);
  yield* streamOpenedBy<VerseSearchHit>(
    (stream) => invoke<{ indexed: boolean }>('sql|search_verses_open', { db, term, stream }),
    signal,
  );
}

// The data is the flat list of hits so far: it is there from the first chunk on, and the query
// stays fetching until the last. A changed term drops the query, whose signal ends the stream.
export function verseSearchQueryOptions(code: string, term: string) {
  return queryOptions({
    queryKey: ['search-verses', code, term],
    queryFn: streamedQuery({
      streamFn: ({ signal }) => searchVerses(code, term, signal),
      reducer: (hits: VerseSearchHit[], chunk: VerseSearchHit[]) => hits.concat(chunk),
      initialValue: [],
      // A refetch (window focus, retry) keeps the shown hits until its stream is complete.
      refetchMode: 'replace',
    }),
    // Each chunk only adds hits; comparing the whole list with the last one, deep, would cost
    // more per chunk the longer it grows.
    structuralSharing: false,
  });
}

export function useVerseSearch(term: string) {
  const { lng } = useLanguage();
  return useQuery(verseSearchQueryOptions(lng, term));
}
