import { QueryClient } from '@tanstack/react-query';
import { invoke } from '../../host/bridge';
import { installFakeHost, type FakeHost } from '../../testing/fake-host';
import { plainTextOf } from './plain-text';
import {
  HIT_ROWS_BATCH,
  batchIdsAt,
  hitAt,
  verseHitRowsQueryOptions,
  verseSearchQueryOptions,
  type VerseSearchHit,
} from './verse-search-query';

let host: FakeHost;
beforeEach(() => {
  host = installFakeHost();
  host.placeDatabase('fr/zefira_fr.db');
});
afterEach(() => host.dispose());

const PLAIN_STATEMENT =
  'SELECT v.id, v.sermon_id, v.number, v.title, v.content, v.verse_links, s.is_active, s.number as sermon_number ' +
  'FROM verses v INNER JOIN sermons s ON v.sermon_id = s.id WHERE s.is_active = 1 AND (v.title LIKE ? OR v.content LIKE ?) ORDER BY v.id DESC';

// Every hit's row, as the list asks for them: the ids once the stream has run out, then each
// batch's rows by id.
async function searchVerses(code: string, term: string): Promise<VerseSearchHit[]> {
  const client = new QueryClient();
  const search = await client.fetchQuery(verseSearchQueryOptions(code, term));
  const hits: VerseSearchHit[] = [];
  for (let start = 0; start < search.ids.length; start += HIT_ROWS_BATCH) {
    const rows = await client.fetchQuery(verseHitRowsQueryOptions(search.db, term, batchIdsAt(search.ids, start)));
    for (let index = start; index < Math.min(start + HIT_ROWS_BATCH, search.ids.length); index++)
      hits.push(hitAt(search.ids, index, rows)!);
  }
  return hits;
}
// The search's calls, each with the count of rows or ids it asks for.
const searchCalls = () =>
  host.calls
    .filter((call) => call.command.startsWith('sql|s'))
    .map((call) => [call.command, call.args.rows ?? (call.args.ids as unknown[] | undefined)?.length ?? null]);

describe('the verse search query', () => {
  it('streams the ids of the hits, asks for the first rows before more ids, and gives the plain statement rows', async () => {
    const hits = await searchVerses('fr-fr', 'moisson');
    const opened = host.calls.filter((call) => call.command === 'sql|search_verses_open');
    expect(opened.map((call) => ({ ...call.args, stream: typeof call.args.stream }))).toEqual([
      { db: `sqlite:${host.appData}/fr/zefira_fr.db`, term: 'moisson', stream: 'string' },
    ]);
    // 1017 ids: a first chunk of 200, the first batch's rows, then the rest of the ids in one chunk.
    expect(searchCalls().slice(0, 4)).toEqual([
      ['sql|search_verses_open', null],
      ['sql|stream_next', 200],
      ['sql|search_verses_rows', HIT_ROWS_BATCH],
      ['sql|stream_next', 20_000],
    ]);
    const pattern = '%moisson%';
    const db = String(opened[0]!.args.db);
    expect(hits).toEqual(await invoke('sql|select', { db, query: PLAIN_STATEMENT, values: [pattern, pattern] }));
    expect(hits).toHaveLength(1017);
    // The rows came a batch at a time, never one hit alone.
    expect(host.calls.filter((call) => call.command === 'sql|search_verses_rows')).toHaveLength(Math.ceil(1017 / HIT_ROWS_BATCH));
  });

  it('answers an empty term with no hits, without touching the database', async () => {
    expect(await new QueryClient().fetchQuery(verseSearchQueryOptions('fr-fr', ''))).toEqual({ db: null, ids: [], complete: true });
    expect(host.calls).toEqual([]);
  });

  it('matches the stored markup, tags included', async () => {
    const hits = await searchVerses('fr-fr', 'tb-emphasis');
    expect(hits.length).toBeGreaterThan(0);
    expect(hits.every((hit) => !plainTextOf(hit).includes('tb-emphasis'))).toBe(true);
  });
});

describe('hitAt', () => {
  const row = (id: number, number: number) => ({ id, number }) as VerseSearchHit;
  // A database may repeat a verse id (a sermon id repeated in its join): each of its rows is shown once.
  const ids = [9, 7, 7, 7, 5];
  const rows = [row(9, 1), row(7, 2), row(7, 3), row(7, 4), row(5, 5)];
  it.each([
    ['the row of its id', 0, rows, 1],
    ['the first row of a repeated id', 1, rows, 2],
    ['the later rows of a repeated id in order', 3, rows, 4],
    ['nothing for an id the rows lack', 4, rows.slice(0, 4), undefined],
    ['nothing before the rows came', 0, undefined, undefined],
  ])('gives %s', (_, index, given, number) => {
    expect(hitAt(ids, index, given)?.number).toBe(number);
  });
});

describe('plainTextOf', () => {
  it.each([
    ['tags removed, text and line feeds kept', 'Un <i>berger</i>\n<b>compte</b>', 'Un berger\ncompte'],
    ['entities decoded', 'Paix &amp; joie &lt;3', 'Paix & joie <3'],
    ['a script shown as text, never run; an image never loaded', 'a<script>window.hit = 1</script><img src="x" onerror="window.hit = 2">b', 'awindow.hit = 1b'],
    ['no content', null, ''],
    ['text without markup as it is', 'Paix (et) joie ; « amen »', 'Paix (et) joie ; « amen »'],
    ['carriage returns read as line feeds, also without markup', 'un\r\ndeux\rtrois', 'un\ndeux\ntrois'],
    ['a NUL dropped, also without markup', 'un\0deux', 'undeux'],
    ['a number stored as content as its digits', 1234567 as unknown as string, '1234567'],
  ])('%s', (_, content, text) => {
    expect(plainTextOf({ content })).toBe(text);
    expect((window as { hit?: number }).hit).toBeUndefined();
  });
});
