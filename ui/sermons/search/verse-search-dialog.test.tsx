import { act, cleanup, fireEvent, screen, within } from '@testing-library/react';
import { installFakeHost, type FakeHost } from '../../testing/fake-host';
import { giveElementsSize, renderInApp, resetApp } from '../list/test-app';
import { VerseSearchButton } from './verse-search-button';
import { setVerseSearchTerm } from './verse-search-term';

// In the generated French database the newest verse with "semence porte" is verse 63 of sermon 64.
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
const verseSearches = () => host.statements().filter((statement) => statement.query.includes('FROM verses v'));
const hits = () => document.querySelectorAll('[data-verse-hit]');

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
    expect(verseSearches().map((statement) => statement.values)).toEqual([['%SEMENCE porte%', '%SEMENCE porte%']]);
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

  it('keeps the term between openings, and the clear button empties it', async () => {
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

  it('says to wait while the search runs, then shows the hits', async () => {
    startHost();
    const bridge = window.__HOST__!;
    let release = () => {};
    const held = new Promise<void>((resolve) => (release = resolve));
    window.__HOST__ = { ...bridge, invoke: async (command, args) => (await held, bridge.invoke(command, args)) };
    renderInApp(<VerseSearchButton />);
    openDialog();
    type('semence');
    expect((await screen.findByRole('status')).textContent).toBe('En cours de chargement, veuillez partientez...');
    release();
    await screen.findByText('[t64.v63]');
    expect(screen.queryByRole('status')).toBeNull();
  });

  it.each([
    ['says so when nothing is found', undefined, 'zzzz', 'Aucun résultat....'],
    ['reports a failing search', { commands: { 'sql|select': () => { throw 'disk I/O error'; } } }, 'semence', 'Recherche introuvable !'],
  ])('%s', async (_, options, term, line) => {
    startHost(options);
    renderInApp(<VerseSearchButton />);
    openDialog();
    type(term);
    expect((await screen.findByText(line)).getAttribute('role')).toBe('status');
    expect(hits()).toHaveLength(0);
  });
});
