import Database from 'better-sqlite3';
import { rmSync } from 'node:fs';
import { act, cleanup, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { stubContentApi } from '../../testing/content-api-stub';
import { installFakeHost, type FakeHost } from '../../testing/fake-host';
import { SermonListPanel } from './sermon-list-panel';
import { endScrolling, giveElementsSize, renderInApp, resetApp, scrollLikeABrowser } from '../../testing/test-app';

// The generated French database: 64 active sermons (1 to 64), sermon 17 without verse 1.
let host: FakeHost;
let databasePath: string;
beforeEach(() => {
  host = installFakeHost();
  databasePath = host.placeDatabase('fr/zefira_fr.db');
  giveElementsSize();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  host.dispose();
  vi.restoreAllMocks();
  endScrolling();
  resetApp();
});

const listStatements = () => host.statements().filter((statement) => statement.query.startsWith('SELECT s.*'));
const shownNumbers = () =>
  screen.queryAllByRole('option').map((item) => Number(item.querySelector('[data-sermon-number]')!.getAttribute('data-sermon-number')));
const numberBox = () => screen.getByLabelText<HTMLInputElement>('N° Préd.:');
const verseBox = () => screen.getByLabelText<HTMLInputElement>('N° Verset:');
const row = (number: number) => document.querySelector<HTMLElement>(`[data-sermon-number="${number}"]`)!;
const isSelected = (number: number) => row(number).closest('[role="option"]')!.getAttribute('aria-selected') === 'true';

async function renderPanel() {
  const app = renderInApp(<SermonListPanel />);
  await screen.findByText('T52-0309 (Tb.1)');
  return app;
}

// Runs the clock on, letting the queries and renders it sets off finish.
const pass = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

describe('SermonListPanel', () => {
  it('says to wait, then shows the first rows of the active sermons, and only those in view', async () => {
    renderInApp(<SermonListPanel />);
    expect(screen.getByRole('status').textContent).toBe('En cours de chargement, veuillez partientez...');
    const first = await screen.findByText('T52-0309 (Tb.1)');
    const card = first.closest<HTMLElement>('[role="option"]')!;
    expect(within(card).getByText('1952-03-09')).toBeTruthy();
    expect(within(card).getByText('La promesse sur la montagne')).toBeTruthy();
    expect(within(card).getByText('Adieu à un frère')).toBeTruthy();
    expect(shownNumbers().slice(0, 3)).toEqual([1, 2, 3]);
    expect(shownNumbers().length).toBeLessThan(30);
    expect(listStatements()).toHaveLength(1);
  });

  it.each([
    ['all 64 sermons', '', [1, 2, 3], '9999'],
    ['the 7 sermons the search leaves', 'montagne', [1, 7, 9, 11, 15, 58, 61], '8'],
  ])('reports a number beyond %s once typing pauses, and still hands it to the reader', async (_, search, listed, typed) => {
    const app = await renderPanel();
    act(() => {
      app.reading().setNumber('3');
      app.reading().setVerseNumber('5');
    });
    fireEvent.change(screen.getByPlaceholderText('Chercher'), { target: { value: search } });
    await waitFor(() => expect(shownNumbers().slice(0, listed.length)).toEqual(listed));
    for (let end = 1; end <= typed.length; end++) fireEvent.change(numberBox(), { target: { value: typed.slice(0, end) } });
    fireEvent.change(verseBox(), { target: { value: '2' } });
    const dialog = await screen.findByRole('dialog');
    expect(within(dialog).getByText('Recherche introuvable !')).toBeTruthy();
    expect(within(dialog).getByText(`Tobrenn ${typed} n'est pas disponible pour le moment`)).toBeTruthy();
    expect([app.reading().number, app.reading().verseNumber]).toEqual([typed, '2']);
    expect([numberBox().value, verseBox().value]).toEqual([typed, '2']);
    fireEvent.click(within(dialog).getByRole('button', { name: 'Fermer' }));
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('hands typed numbers to the reader after a 300 ms pause, without reloading the list, whose chosen row comes into view', async () => {
    scrollLikeABrowser(64 * 80);
    const app = await renderPanel();
    vi.useFakeTimers();
    fireEvent.change(numberBox(), { target: { value: '12' } });
    fireEvent.change(verseBox(), { target: { value: '4' } });
    await pass(299);
    expect([app.reading().number, app.reading().verseNumber]).toEqual(['1', '']);
    await pass(1);
    expect([app.reading().number, app.reading().verseNumber]).toEqual(['12', '4']);
    await pass(1000);
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(listStatements()).toHaveLength(1);
    expect(isSelected(12)).toBe(true);
  });

  it('searches 300 ms after the last keystroke', async () => {
    await renderPanel();
    vi.useFakeTimers();
    const search = screen.getByPlaceholderText('Chercher');
    fireEvent.change(search, { target: { value: 'mont' } });
    await pass(200);
    fireEvent.change(search, { target: { value: 'montagne' } });
    await pass(299);
    expect(listStatements()).toHaveLength(1);
    await pass(1);
    expect(listStatements().map((statement) => statement.values[0])).toEqual([1, '%montagne%']);
    await pass(100);
    expect(shownNumbers()).toEqual([1, 7, 9, 11, 15, 58, 61]);
  });

  it('lists the highest number first once the order switch is off', async () => {
    await renderPanel();
    const order = screen.getByRole('switch');
    expect(order.getAttribute('aria-checked')).toBe('true');
    fireEvent.click(order);
    expect(document.querySelector('[data-order-icon]')!.getAttribute('data-order-icon')).toBe('DESC');
    await waitFor(() => expect(shownNumbers().slice(0, 3)).toEqual([64, 63, 62]));
  });

  it.each([
    ['a sermon opens at its verse 1', 3, '1'],
    ['a sermon without verse 1 opens at no verse', 17, ''],
  ])('activating a row: %s, clears the reader search and goes to the reader', async (_, number, verse) => {
    const app = await renderPanel();
    act(() => app.reading().setSearch('foi'));
    if (number === 17) fireEvent.change(screen.getByPlaceholderText('Chercher'), { target: { value: 'T52-0604' } });
    await waitFor(() => expect(row(number)).toBeTruthy());
    fireEvent.click(row(number));
    expect(app.reading()).toMatchObject({ number: String(number), verseNumber: verse, search: '' });
    expect(app.path()).toBe('/sermons');
    expect(isSelected(number)).toBe(true);
  });

  it('follows the reader at once', async () => {
    const app = await renderPanel();
    act(() => {
      app.reading().setNumber('5');
      app.reading().setVerseNumber('9');
    });
    expect([numberBox().value, verseBox().value]).toEqual(['5', '9']);
    expect(isSelected(5)).toBe(true);
  });

  it('shows no rows but the not-available text when a row breaks the record rules', async () => {
    const connection = new Database(databasePath);
    connection.prepare("UPDATE sermons SET number = 'deux' WHERE id = 102").run();
    connection.close();
    renderInApp(<SermonListPanel />);
    expect(await screen.findByText("Il n'y a actuellement aucune prédication disponible en:", { exact: false })).toBeTruthy();
    expect(screen.getByRole('status').textContent).toBe("Il n'y a actuellement aucune prédication disponible en: Français");
    expect(screen.queryAllByRole('option')).toEqual([]);
  });

  it('says it is offline, not to wait, while the language is not on disk and cannot be downloaded', async () => {
    rmSync(databasePath);
    vi.spyOn(navigator, 'onLine', 'get').mockReturnValue(false);
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const api = stubContentApi({ urlStatus: 503 });
    try {
      renderInApp(<SermonListPanel />);
      await waitFor(() =>
        expect(screen.getByRole('status').textContent).toBe('Vous êtes hors ligne. Veuillez vous connecter à Internet pour télécharger.'),
      );
      expect(api.requests).toHaveLength(1);
    } finally {
      api.restore();
    }
  });
});
