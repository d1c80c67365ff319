import { experimental_streamedQuery as streamedQuery, queryOptions, useQuery } from '@tanstack/react-query';
import { openDatabase } from '../../data/open-database';
import { streamRows } from '../../data/sql-stream';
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

// No limit and no minimum length: every matching verse of an active sermon, newest first.
export const VERSE_SEARCH_STATEMENT =
  'SELECT v.id, v.sermon_id, v.number, v.title, v.content, v.verse_links, s.is_active, s.number as sermon_number ' +
  'FROM verses v INNER JOIN sermons s ON v.sermon_id = s.id ' +
  'WHERE s.is_active = 1 AND (v.title LIKE ? OR v.content LIKE ?) ORDER BY v.id DESC';

// A one-letter term finds most of the corpus, so the hits come in chunks, newest first; stopping
// early (the signal) closes the statement in the host.
export async function* searchVerses(code: string, term: string, signal?: AbortSignal): AsyncGenerator<VerseSearchHit[]> {
  if (term === '') return;
  const db = await openDatabase(code, false);
  const pattern = `%${term}%`;
  yield* streamRows<VerseSearchHit>(db, VERSE_SEARCH_STATEMENT, [pattern, pattern], signal);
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
