import { QueryClient } from '@tanstack/react-query';
import { installFakeHost, type FakeHost } from '../../testing/fake-host';
import { plainTextOf } from './plain-text';
import { verseSearchQueryOptions } from './verse-search-query';

let host: FakeHost;
beforeEach(() => {
  host = installFakeHost();
  host.placeDatabase('fr/zefira_fr.db');
});
afterEach(() => host.dispose());

// The whole result as the query holds it once its stream has run out.
const searchVerses = (code: string, term: string) => new QueryClient().fetchQuery(verseSearchQueryOptions(code, term));

describe('the verse search query', () => {
  it('asks the host for the search of the term, then pulls every hit, newest first, into one list', async () => {
    const hits = await searchVerses('fr-fr', 'moisson');
    const opened = host.calls.filter((call) => call.command === 'sql|search_verses_open');
    expect(opened.map((call) => ({ ...call.args, stream: typeof call.args.stream }))).toEqual([
      { db: `sqlite:${host.appData}/fr/zefira_fr.db`, term: 'moisson', stream: 'string' },
    ]);
    // A first chunk of 200 and a second with the rest, from the stream the search opened.
    const pulls = host.calls.filter((call) => call.command === 'sql|stream_next');
    expect(pulls.map((call) => [call.args.stream, call.args.rows])).toEqual([
      [opened[0]!.args.stream, 200],
      [opened[0]!.args.stream, 5000],
    ]);
    expect(hits).toHaveLength(1017);
    const ids = hits.map((hit) => hit.id);
    expect(ids).toEqual([...ids].sort((a, b) => b - a));
    expect(hits.every((hit) => hit.is_active === 1 && hit.sermon_number <= 64)).toBe(true);
    expect(Object.keys(hits[0]!).sort()).toEqual(
      ['content', 'id', 'is_active', 'number', 'sermon_id', 'sermon_number', 'title', 'verse_links'].sort(),
    );
  });

  it('answers an empty term with no hits, without touching the database', async () => {
    expect(await searchVerses('fr-fr', '')).toEqual([]);
    expect(host.calls).toEqual([]);
  });

  it('matches the stored markup, tags included', async () => {
    const hits = await searchVerses('fr-fr', 'tb-emphasis');
    expect(hits.length).toBeGreaterThan(0);
    expect(hits.every((hit) => !plainTextOf(hit).includes('tb-emphasis'))).toBe(true);
  });
});

describe('plainTextOf', () => {
  it.each([
    ['tags removed, text and line feeds kept', 'Un <i>berger</i>\n<b>compte</b>', 'Un berger\ncompte'],
    ['entities decoded', 'Paix &amp; joie &lt;3', 'Paix & joie <3'],
    ['a script shown as text, never run; an image never loaded', 'a<script>window.hit = 1</script><img src="x" onerror="window.hit = 2">b', 'awindow.hit = 1b'],
    ['no content', null, ''],
  ])('%s', (_, content, text) => {
    expect(plainTextOf({ content })).toBe(text);
    expect((window as { hit?: number }).hit).toBeUndefined();
  });
});
