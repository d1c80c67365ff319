import Database from 'better-sqlite3';
import { act, cleanup, fireEvent, screen, waitFor, within } from '@testing-library/react';
import PhotosPage from '../routes/photos';
import { installFakeHost, type FakeHost } from '../testing/fake-host';
import { renderInApp, resetApp, stubResizeObserver } from '../testing/test-app';

// The grid page as the photo gallery uses it, on the generated French database, in French.
let host: FakeHost;
let databasePath: string;
beforeEach(() => {
  host = installFakeHost();
  databasePath = host.placeDatabase('fr/zefira_fr.db');
  stubResizeObserver();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  host.dispose();
  resetApp();
});

interface PhotoRow {
  readonly id: number;
  readonly title: string;
  readonly description: string;
  readonly url: string;
}

function photoRows(where = '1', ...values: unknown[]): PhotoRow[] {
  const db = new Database(databasePath, { readonly: true });
  try {
    return db.prepare(`SELECT id, title, description, url FROM photos WHERE ${where} ORDER BY id DESC`).all(...values) as PhotoRow[];
  } finally {
    db.close();
  }
}

function changeDatabase(statement: string, ...values: unknown[]) {
  const db = new Database(databasePath);
  try {
    db.prepare(statement).run(...values);
  } finally {
    db.close();
  }
}

const cards = () => [...document.querySelectorAll<HTMLElement>('[data-photo-card]')];
const shownUrls = () => cards().map((card) => card.querySelector('img')!.getAttribute('src'));
const barTexts = () => screen.queryAllByText(/^Page \d+ \/ \d+$/).map((bar) => bar.textContent);
const searchBox = () => screen.getByRole<HTMLInputElement>('textbox', { name: 'Chercher...' });
const photoStatements = () => host.statements().filter((statement) => statement.query.startsWith('SELECT * FROM photos'));
const lastPhotoValues = () => photoStatements().at(-1)!.values;
// Each bar has its own buttons; the last bar is the one below the cards.
const lastButton = (name: string) => screen.getAllByRole<HTMLButtonElement>('button', { name }).at(-1)!;

// Runs the clock on, letting the queries and renders it sets off finish.
const pass = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

async function renderGallery() {
  renderInApp(<PhotosPage />);
  await waitFor(() => expect(cards()).toHaveLength(12));
}

describe('the grid page', () => {
  it('says to wait, then shows the newest twelve photos with a bar above and below', async () => {
    renderInApp(<PhotosPage />);
    expect(screen.getByRole('status').textContent).toBe('En cours de chargement, veuillez partientez...');
    await waitFor(() => expect(cards()).toHaveLength(12));

    const rows = photoRows();
    expect(rows.length).toBeGreaterThan(12);
    expect(shownUrls()).toEqual(rows.slice(0, 12).map((row) => row.url));
    expect(barTexts()).toEqual(Array(2).fill(`Page 1 / ${Math.ceil(rows.length / 12)}`));
    expect(searchBox().placeholder).toBe('Chercher...');
    for (const image of cards().map((card) => card.querySelector('img')!)) {
      expect([image.alt, image.getAttribute('decoding'), image.getAttribute('loading')]).toEqual(['background', 'async', 'lazy']);
    }
  });

  it('searches only once the box has rested 300 ms, on the same page number', async () => {
    await renderGallery();
    fireEvent.click(lastButton('suivant'));
    await waitFor(() => expect(barTexts()[0]).toMatch(/^Page 2 /));
    const word = photoRows()[0]!.title.split(' ').at(-1)!;
    const found = photoRows('title LIKE ? OR description LIKE ?', `%${word}%`, `%${word}%`).length;
    const before = photoStatements().length;

    vi.useFakeTimers();
    for (let end = 1; end <= word.length; end++) fireEvent.change(searchBox(), { target: { value: word.slice(0, end) } });
    await pass(299);
    expect(photoStatements()).toHaveLength(before);
    await pass(1);
    expect(photoStatements()).toHaveLength(before + 1);
    expect(lastPhotoValues()).toEqual([`%${word}%`, `%${word}%`, 12, 12]);
    // The query's own timers ran on the fake clock: it finishes there.
    await pass(500);
    vi.useRealTimers();

    const pages = Math.ceil(found / 12);
    await waitFor(() => expect(barTexts().at(-1)).toBe(`Page 2 / ${pages}`));
  });

  it('shows only the bar below, and an empty grid, when ten photos or fewer match', async () => {
    await renderGallery();
    fireEvent.change(searchBox(), { target: { value: 'no photo says this' } });
    await waitFor(() => expect(barTexts()).toEqual(['Page 1 / 0']));
    expect(cards()).toHaveLength(0);
    expect(screen.queryByRole('status')).toBeNull();
    expect(['1ère page', 'précédent', 'suivant', 'Dernière page'].map((name) => lastButton(name).disabled)).toEqual([true, true, true, true]);
  });

  it('keeps the page number when the page size changes', async () => {
    await renderGallery();
    fireEvent.click(lastButton('suivant'));
    await waitFor(() => expect(barTexts()[0]).toMatch(/^Page 2 /));
    fireEvent.keyDown(screen.getAllByRole('button', { name: /Lignes par page/ }).at(-1)!, { key: 'Enter' });
    fireEvent.click(screen.getByRole('menuitemradio', { name: '20' }));
    const rows = photoRows();
    await waitFor(() => expect(shownUrls()).toEqual(rows.slice(20, 40).map((row) => row.url)));
    expect(lastPhotoValues()).toEqual([20, 20]);
    expect(barTexts().at(-1)).toBe(`Page 2 / ${Math.ceil(rows.length / 20)}`);
  });

  it('keeps its skeleton, saying the photos are not available, when the query fails', async () => {
    host.dispose();
    host = installFakeHost({
      commands: {
        'sql|select': () => {
          throw 'no such table: photos';
        },
      },
    });
    databasePath = host.placeDatabase('fr/zefira_fr.db');
    renderInApp(<PhotosPage />);
    await waitFor(() => expect(screen.getByRole('status').textContent).toBe("n'est pas disponible pour le moment"));
    expect(cards()).toHaveLength(0);
  });
});

describe('a photo card', () => {
  it('captions by the title, else the description, and offers the description whenever there is one', async () => {
    const [titled] = photoRows("title <> '' AND description <> ''");
    const [untitled] = photoRows("title = '' AND description <> ''");
    const [bare] = photoRows("title = '' AND description = ''");
    changeDatabase('UPDATE photos SET id = id + 1000 WHERE id IN (?, ?, ?)', titled!.id, untitled!.id, bare!.id);
    await renderGallery();

    const cardOf = (row: PhotoRow) => cards().find((card) => card.querySelector('img')!.getAttribute('src') === row.url)!;
    const shown = [titled!, untitled!, bare!].map((row) => {
      const card = cardOf(row);
      return [card.querySelector('[data-photo-caption]')!.textContent, within(card).queryByRole('button', { name: 'Voir plus' }) !== null];
    });
    expect(shown).toEqual([
      [titled!.title, true],
      [untitled!.description, true],
      ['', false],
    ]);
  });

  it('shows the description in a dialog as sanitised HTML, closed by its red button', async () => {
    const hostile = 'Culte <b>du soir</b><img src="x" onerror="window.hacked = 1"><script>window.hacked = 2</script>\nà la chapelle';
    changeDatabase("UPDATE photos SET title = 'Soirée', description = ? WHERE id = (SELECT MAX(id) FROM photos)", hostile);
    await renderGallery();

    fireEvent.click(within(cards()[0]!).getByRole('button', { name: 'Voir plus' }));
    const dialog = await screen.findByRole('dialog', { name: 'Culte du soir à la chapelle' });
    const title = dialog.querySelector('[dir="auto"]')!;
    expect(title.querySelector('b')!.textContent).toBe('du soir');
    expect(title.querySelector('br')).not.toBeNull();
    expect(title.querySelector('script')).toBeNull();
    expect(title.querySelector('img')!.getAttribute('onerror')).toBeNull();
    expect((window as { hacked?: number }).hacked).toBeUndefined();

    const close = within(dialog).getByRole('button', { name: 'Fermer' });
    expect(close.className).toContain('bg-red-600');
    fireEvent.click(close);
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
  });
});

describe('the full-screen viewer', () => {
  const viewer = () => screen.getByRole('dialog', { name: 'Image en plein écran' });
  const image = () => within(viewer()).getByRole<HTMLImageElement>('img', { name: 'fullscreen' });
  const control = (name: string) => within(viewer()).getByRole<HTMLButtonElement>('button', { name });
  const enabled = () => ['Zoom avant', 'Zoom arrière', 'Réinitialiser le zoom', 'Fermer'].map((name) => !control(name).disabled);

  async function openViewer() {
    fireEvent.click(cards()[0]!.querySelector('button')!);
    await screen.findByRole('dialog', { name: 'Image en plein écran' });
  }

  it('opens the photo at zoom 1, zooms by its buttons and the wheel, pans only when zoomed, and closes on Escape', async () => {
    await renderGallery();
    await openViewer();
    expect(image().getAttribute('src')).toBe(photoRows()[0]!.url);
    expect([image().style.transform, image().style.transition]).toEqual(['scale(1) translate(0px, 0px)', 'transform 0.2s']);
    expect(enabled()).toEqual([true, false, false, true]);

    // At zoom 1 the image does not move.
    fireEvent.mouseDown(image(), { clientX: 10, clientY: 10 });
    fireEvent.mouseMove(image(), { clientX: 50, clientY: 30 });
    fireEvent.mouseUp(image());
    expect(image().style.transform).toBe('scale(1) translate(0px, 0px)');

    fireEvent.click(control('Zoom avant'));
    const wheel = new WheelEvent('wheel', { deltaY: -120, bubbles: true, cancelable: true });
    act(() => {
      image().dispatchEvent(wheel);
    });
    expect(wheel.defaultPrevented).toBe(true);
    expect(image().style.transform).toBe('scale(1.6) translate(0px, 0px)');

    fireEvent.mouseDown(image(), { clientX: 10, clientY: 10 });
    fireEvent.mouseMove(image(), { clientX: 50, clientY: 30 });
    expect([image().style.transform, image().style.transition]).toEqual(['scale(1.6) translate(40px, 20px)', 'none']);
    fireEvent.mouseLeave(image());
    fireEvent.mouseMove(image(), { clientX: 90, clientY: 90 });
    // Released where the pointer left it: the last move does not ease after the release (it did
    // when the move and the release came in one frame).
    expect([image().style.transform, image().style.transition]).toEqual(['scale(1.6) translate(40px, 20px)', 'none']);

    fireEvent.click(control('Zoom arrière'));
    fireEvent.click(control('Zoom arrière'));
    expect([image().style.transform, image().style.transition]).toEqual(['scale(1) translate(40px, 20px)', 'transform 0.2s']);
    expect(enabled()).toEqual([true, false, true, true]);
    fireEvent.click(control('Réinitialiser le zoom'));
    expect(image().style.transform).toBe('scale(1) translate(0px, 0px)');

    fireEvent.click(control('Zoom avant'));
    fireEvent.keyDown(viewer(), { key: 'Escape' });
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    // Opening again starts from zoom 1.
    await openViewer();
    expect(image().style.transform).toBe('scale(1) translate(0px, 0px)');
    fireEvent.click(control('Fermer'));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
  });
});
