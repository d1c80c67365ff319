import { act, cleanup, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { holdHostCalls, installFakeHost, type FakeHost } from '../../testing/fake-host';
import type { Args } from '../../testing/fake-files';
import { giveElementsSize, renderInApp, resetApp } from '../../testing/test-app';
import { VerseSearchButton } from './verse-search-button';
import { setVerseSearchTerm } from './verse-search-term';

// In the generated French database the newest verse with "semence porte" is verse 63 of sermon 64;
// "moisson" is in 1017 verses, whose ids come in chunks of 200 and 817; "e" in 5335: 200 and 5135.
let host: FakeHost;
const startHost = (commands?: Parameters<typeof installFakeHost>[0]) => {
  host = installFakeHost(commands);
  host.placeDatabase('fr/zefira_fr.db');
};
beforeEach(() => giveElementsSize());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  host.dispose();
  vi.restoreAllMocks();
  setVerseSearchTerm('');
  resetApp();
});

const openDialog = () => {
  fireEvent.click(screen.getByRole('button', { name: 'Chercher' }));
  return screen.getByRole('dialog');
};
const field = () => screen.getByRole<HTMLInputElement>('textbox', { name: 'Chercher' });
const type = (term: string) => fireEvent.change(field(), { target: { value: term } });
const verseSearches = () => host.calls.filter((call) => call.command === 'sql|search_verses_open');
const hits = () => document.querySelectorAll('[data-verse-hit]');
const streamCalls = (command: string) => host.calls.filter((call) => call.command === `sql|stream_${command}`);

// Every stream's first chunk comes at once, the later ones only when released.
function laterChunks() {
  const started = new Set<unknown>();
  return (command: string, args: Args) => {
    if (command !== 'sql|stream_next') return false;
    if (started.has(args.stream)) return true;
    started.add(args.stream);
    return false;
  };
}

// The index of the last hit in the document once the list is scrolled to its end.
function lastHitIndexAtTheEnd(): number {
  const scroller = screen.getByRole('listbox', { name: 'Chercher' });
  scroller.scrollTop = 1e7;
  fireEvent.scroll(scroller);
  return Math.max(...screen.getAllByRole('option').map((item) => Number(item.getAttribute('data-index'))));
}

describe('VerseSearchDialog', () => {
  it('searches 300 ms after the last keystroke and shows each hit with its badge and marks', async () => {
    startHost();
    renderInApp(<VerseSearchButton />);
    openDialog();
    expect(document.activeElement).toBe(field());
    vi.useFakeTimers();
    type('SEMENCE');
    await act(() => vi.advanceTimersByTimeAsync(200));
    type('SEMENCE porte');
    await act(() => vi.advanceTimersByTimeAsync(299));
    expect(verseSearches()).toEqual([]);
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(verseSearches().map((call) => call.args.term)).toEqual(['SEMENCE porte']);
    await act(() => vi.advanceTimersByTimeAsync(100));
    const first = hits()[0]!;
    expect(first.textContent).toBe(
      "[t64.v63] L'ancre tient parce qu'elle est fixée là où nos yeux ne voient pas.\n" +
        "La Parole n'est pas un fardeau, mais du pain pour la route. Chaque semence porte en elle toute une moisson.",
    );
    expect([...first.querySelectorAll('mark')].map((mark) => mark.textContent)).toEqual(['semence porte']);
    // 530 hits, of which only those in view are in the document.
    expect(hits().length).toBeGreaterThan(0);
    expect(hits().length).toBeLessThan(40);
  });

  it('keeps the term between openings, and the clear button empties it', () => {
    startHost();
    renderInApp(<VerseSearchButton />);
    openDialog();
    type('moisson');
    fireEvent.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Fermer' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    openDialog();
    expect(field().value).toBe('moisson');
    fireEvent.click(screen.getByRole('button', { name: 'Réinitialiser' }));
    expect(field().value).toBe('');
    expect(screen.queryByRole('button', { name: 'Réinitialiser' })).toBeNull();
  });

  it('gives the focus back to the header button that opened it', async () => {
    startHost();
    renderInApp(<VerseSearchButton />);
    const button = screen.getByRole('button', { name: 'Chercher' });
    button.focus();
    openDialog();
    fireEvent.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Fermer' }));
    await waitFor(() => expect(document.activeElement).toBe(button));
  });

  it('opens the verse of an activated hit in the reader and closes', async () => {
    startHost();
    const app = renderInApp(<VerseSearchButton />);
    act(() => app.reading().setSearch('foi'));
    openDialog();
    type('semence porte');
    fireEvent.click(await screen.findByText('[t64.v63]'));
    expect(app.reading()).toMatchObject({ number: '64', verseNumber: '63', search: 'foi' });
    expect(app.path()).toBe('/sermons');
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('says to wait until the first hits are in, then shows them while the rest comes', async () => {
    startHost();
    const releaseAll = holdHostCalls(() => true);
    renderInApp(<VerseSearchButton />);
    openDialog();
    type('moisson');
    expect((await screen.findByRole('status')).textContent).toBe('En cours de chargement, veuillez partientez...');
    const releaseLater = holdHostCalls(laterChunks());
    releaseAll();
    await waitFor(() => expect(hits().length).toBeGreaterThan(0));
    expect(screen.queryByRole('status')).toBeNull();
    expect(lastHitIndexAtTheEnd()).toBe(199);
    releaseLater();
    await waitFor(() => expect(lastHitIndexAtTheEnd()).toBe(1016));
    expect(streamCalls('next').map((call) => call.args.rows)).toEqual([200, 20_000]);
    expect(screen.queryByRole('status')).toBeNull();
  });

  it('closes the stream of a term that changed while it ran, and shows the new hits', async () => {
    startHost();
    const release = holdHostCalls(laterChunks());
    renderInApp(<VerseSearchButton />);
    openDialog();
    type('e');
    await waitFor(() => expect(hits().length).toBeGreaterThan(0));
    type('semence porte');
    await waitFor(() => expect(verseSearches()).toHaveLength(2));
    release();
    await screen.findByText('[t64.v63]');
    const [dropped, current] = verseSearches().map((call) => call.args.stream);
    await waitFor(() => expect(streamCalls('close').map((call) => call.args.stream)).toEqual([dropped]));
    // The chunk asked for before the change was the dropped stream's last; the current one ran out.
    expect(streamCalls('next').filter((call) => call.args.stream === dropped)).toHaveLength(2);
    expect(await window.__HOST__!.invoke('sql|stream_close', { stream: current })).toBe(false);
  });

  const closeDialog = () => fireEvent.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Fermer' }));

  // Broke: each opening of the dialog and each term typed again streamed its whole search anew.
  it('shows a search that ran to its end again without asking the host, whenever its term comes back', async () => {
    startHost();
    renderInApp(<VerseSearchButton />);
    openDialog();
    type('moisson');
    await waitFor(() => expect(lastHitIndexAtTheEnd()).toBe(1016));
    closeDialog();
    openDialog();
    expect(field().value).toBe('moisson');
    expect(lastHitIndexAtTheEnd()).toBe(1016);
    type('semence porte');
    await screen.findByText('[t64.v63]');
    type('moisson');
    await waitFor(() => expect(lastHitIndexAtTheEnd()).toBe(1016));
    // Past the typing pause, in case the term started a search of its own.
    await act(() => new Promise((resolve) => setTimeout(resolve, 400)));
    expect(verseSearches().map((call) => call.args.term)).toEqual(['moisson', 'semence porte']);
  });

  it('runs a search left before its end again when its term comes back, to its last hit', async () => {
    startHost();
    const release = holdHostCalls(laterChunks());
    renderInApp(<VerseSearchButton />);
    openDialog();
    type('moisson');
    await waitFor(() => expect(hits().length).toBeGreaterThan(0));
    closeDialog();
    release();
    openDialog();
    expect(lastHitIndexAtTheEnd()).toBe(199);
    await waitFor(() => expect(lastHitIndexAtTheEnd()).toBe(1016));
    expect(verseSearches()).toHaveLength(2);
  });

  const failing = (command: string) => ({ commands: { [command]: () => { throw 'disk I/O error'; } } });
  it.each([
    ['says so when nothing is found', undefined, 'zzzz', 'Aucun résultat....'],
    ['reports a search the host refuses', failing('sql|search_verses_open'), 'semence', 'Recherche introuvable !'],
    ['reports a search whose first step fails', failing('sql|stream_next'), 'semence', 'Recherche introuvable !'],
    ['reports a search whose first rows the host refuses', failing('sql|search_verses_rows'), 'semence', 'Recherche introuvable !'],
  ])('%s', async (_, options, term, line) => {
    startHost(options);
    renderInApp(<VerseSearchButton />);
    openDialog();
    type(term);
    expect((await screen.findByText(line)).getAttribute('role')).toBe('status');
    expect(hits()).toHaveLength(0);
  });
});
