import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import Database from 'better-sqlite3';
import { slugifyFileName } from '../media/slugify-file-name';
import { lyricsPdfName } from '../pdf/export-lyrics-pdf';
import type { Args } from '../testing/fake-files';
import { installFakeHost, type FakeHost } from '../testing/fake-host';
import { endMediaTest, stubMediaElements } from '../testing/media-providers';
import { renderInApp } from '../testing/test-app';
import HymnsPage from './hymns';

// The generated common database: album 1 holds 112 songs by order; within an album a song whose
// order is a multiple of 17 has neither lyrics nor audio, order % 11 == 5 has no lyrics, order
// % 7 == 3 no audio. Album 7 is inactive.
// The whole page renders for each test, with a table of rows, their buttons and tooltips, and one
// test waits out the search's quiet period: on a busy machine that takes more than the default.
vi.setConfig({ testTimeout: 20_000 });

let host: FakeHost;
let databasePath: string;
let printed: string[];

beforeEach(() => {
  stubMediaElements();
  printed = [];
  host = installFakeHost({
    commands: {
      render_pdf: (args: Args) => {
        printed.push(String(args.fileFullPath));
        return null;
      },
      open_file: () => null,
    },
  });
  databasePath = host.placeDatabase('common/common.db');
});
afterEach(() => {
  vi.useRealTimers();
  endMediaTest(host);
});

function commonDatabase<T>(work: (db: Database.Database) => T): T {
  const db = new Database(databasePath);
  try {
    return work(db);
  } finally {
    db.close();
  }
}

const songOf = (album: number, order: number) =>
  commonDatabase((db) => db.prepare('SELECT * FROM sings WHERE album_id = ? AND "order" = ?').get(album, order) as { id: number; title: string; content: string | null });
const albumTitle = (id: number) => commonDatabase((db) => (db.prepare('SELECT title FROM albums WHERE id = ?').get(id) as { title: string }).title);

const PICKER = '[data-album-picker] button';
const songStatements = () => host.statements().filter((statement) => statement.query.startsWith('SELECT * FROM sings'));
const shownTitles = () => Array.from(document.querySelectorAll('[data-song-title]'), (cell) => cell.textContent);
const rowOf = (title: string) => screen.getByText(title).closest('tr')!;
const filterBox = () => screen.getByRole<HTMLInputElement>('textbox', { name: 'Filtrer par titre...' });

async function renderPage() {
  renderInApp(<HymnsPage />);
  await waitFor(() => expect(shownTitles()[0]).toBe(songOf(1, 1).title));
}

function choosePageSize(size: number) {
  fireEvent.keyDown(screen.getByRole('button', { name: /Lignes par page/ }), { key: 'Enter' });
  fireEvent.click(screen.getByRole('menuitemradio', { name: String(size) }));
}

describe('the hymns page', () => {
  it('lists the first album by order under a picker of the active albums, and lists the album chosen', async () => {
    await renderPage();
    const picker = screen.getByRole('button', { name: albumTitle(1) });
    expect(document.querySelector(PICKER)).toBe(picker);
    expect(shownTitles()).toHaveLength(10);
    expect(screen.getByText('100 line(s)')).toBeTruthy();

    fireEvent.click(picker);
    const options = await screen.findAllByRole('option');
    expect(options.map((option) => option.textContent)).toEqual([1, 2, 3, 4, 5, 6].map(albumTitle));
    fireEvent.click(options[1]!);

    await waitFor(() => expect(shownTitles()[0]).toBe(songOf(2, 1).title));
    expect(screen.getByRole('button', { name: albumTitle(2) })).toBeTruthy();
    expect(songStatements().at(-1)!.values).toEqual([2, 1, 100, 0]);
  });

  it('searches titles and lyrics once typing has paused for a second, one query for the word, keeping it when the album changes', async () => {
    await renderPage();
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    const searched = () => songStatements().filter((statement) => typeof statement.values[0] === 'string');
    for (const typed of ['l', 'la', 'lam']) {
      fireEvent.change(filterBox(), { target: { value: typed } });
      await act(() => vi.advanceTimersByTimeAsync(600));
    }
    await act(() => vi.advanceTimersByTimeAsync(399));
    expect(searched()).toEqual([]);
    await act(() => vi.advanceTimersByTimeAsync(1));
    await act(() => vi.advanceTimersByTimeAsync(100));
    expect(searched().map((statement) => statement.values)).toEqual([['%lam%', '%lam%', 1, 1, 100, 0]]);
    vi.useRealTimers();

    const found = commonDatabase((db) =>
      db
        .prepare(`SELECT title FROM sings WHERE (title LIKE '%lam%' OR content LIKE '%lam%') AND album_id = 1 AND is_active = 1 ORDER BY "order" LIMIT 10`)
        .all()
        .map((row) => (row as { title: string }).title),
    );
    await waitFor(() => expect(shownTitles()).toEqual(found));

    fireEvent.click(screen.getByRole('button', { name: albumTitle(1) }));
    fireEvent.click((await screen.findAllByRole('option'))[2]!);
    await waitFor(() => expect(songStatements().at(-1)!.values).toEqual(['%lam%', '%lam%', 3, 1, 100, 0]));
    expect(filterBox().value).toBe('lam');
  });

  it('sorts the loaded titles with their numbers as numbers, ascending first', async () => {
    await renderPage();
    fireEvent.click(screen.getByRole('button', { name: 'Titre' }));
    expect(shownTitles().slice(0, 3)).toEqual([1, 2, 3].map((order) => songOf(1, order).title));
    fireEvent.click(screen.getByRole('button', { name: 'Titre' }));
    // Orders 40 and 80 are inactive: the 100 loaded end at order 102.
    expect(shownTitles().slice(0, 2)).toEqual([102, 101].map((order) => songOf(1, order).title));
  });

  it('gives each song the actions it has: play and download for a recording, the lyrics button for lyrics', async () => {
    await renderPage();
    choosePageSize(20);
    const cases = [
      ['recording and lyrics', 1, ['Lire', 'Télécharger', 'Voir plus']],
      ['lyrics only', 3, ['Voir plus']],
      ['a recording only', 5, ['Lire', 'Télécharger']],
      ['neither', 17, []],
    ] as const;
    const actions = (order: number) =>
      Array.from(rowOf(songOf(1, order).title).cells[1]!.querySelectorAll('button'), (button) => button.getAttribute('aria-label'));
    expect(cases.map(([what, order]) => [what, actions(order)])).toEqual(cases.map(([what, , buttons]) => [what, buttons]));
  });

  it("turns a song's download orange when its recording is in the Downloads folder's Hymns folder", async () => {
    host.placeDownload(`Alvectobrenn/Hymns/${slugifyFileName(songOf(1, 2).title)}.mp3`);
    await renderPage();
    const download = (order: number) => within(rowOf(songOf(1, order).title)).getByRole('button', { name: 'Télécharger' });
    await waitFor(() => expect(download(2).dataset.downloaded).toBe('true'));
    expect(download(1).dataset.downloaded).toBeUndefined();
  });

  it('hands the player the song with its album, so that the next song is the next of the album', async () => {
    await renderPage();
    const playerTitle = () => document.querySelector('[data-player-bar] [data-player-title]')?.getAttribute('title');
    fireEvent.click(within(rowOf(songOf(1, 1).title)).getByRole('button', { name: 'Lire' }));
    await waitFor(() => expect(playerTitle()).toBe(songOf(1, 1).title));
    fireEvent.ended(document.querySelector('[data-player-bar] audio')!);
    await waitFor(() => expect(playerTitle()).toBe(songOf(1, 2).title));
  });
});

describe('the lyrics dialog', () => {
  const openLyrics = async (title: string) => {
    fireEvent.click(within(rowOf(title)).getByRole('button', { name: 'Voir plus' }));
    return screen.findByRole('dialog');
  };

  it("shows the album's title and the lyrics line by line, and closes", async () => {
    await renderPage();
    const song = songOf(1, 1);
    const dialog = await openLyrics(song.title);
    expect(within(dialog).getByRole('heading').textContent).toBe(albumTitle(1));
    const lyrics = dialog.querySelector<HTMLElement>('[data-lyrics]')!;
    expect(lyrics.innerHTML).toBe(song.content!.split('\n').join('<br>'));
    expect(lyrics.style.fontSize).toBe('16px');
    fireEvent.click(within(dialog).getByRole('button', { name: 'Fermer' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
  });

  it('shows hostile lyrics inert', async () => {
    const song = songOf(1, 1);
    commonDatabase((db) =>
      db.prepare('UPDATE sings SET content = ? WHERE id = ?').run('<b>Gloire</b>\n<img src="x" onerror="alert(1)"><script>alert(2)</script><a href="javascript:alert(3)">là</a>', song.id),
    );
    await renderPage();
    const lyrics = (await openLyrics(song.title)).querySelector('[data-lyrics]')!;
    expect(lyrics.innerHTML).toBe('<b>Gloire</b><br><img><a>là</a>');
  });

  it('saves the lyrics as a PDF named after the song and album, closing the dialog first', async () => {
    await renderPage();
    const dialog = await openLyrics(songOf(1, 1).title);
    await waitFor(() => expect(within(dialog).getByRole('heading').textContent).toBe(albumTitle(1)));
    fireEvent.click(within(dialog).getByRole('button', { name: 'Enregistrer en PDF' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    await waitFor(() => expect(host.calls.map((call) => call.command)).toContain('open_file'));
    expect(printed).toEqual([`${host.root}/downloads/Alvectobrenn/Hymns/pdf/${lyricsPdfName(songOf(1, 1).title, albumTitle(1))}.pdf`]);
  });
});

describe('failures', () => {
  it('keeps the skeleton, saying the songs are not available, when the songs cannot be read', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    commonDatabase((db) => db.exec('DROP TABLE sings'));
    renderInApp(<HymnsPage />);
    await waitFor(() => expect(screen.getByRole('status').textContent).toBe("n'est pas disponible pour le moment"));
    expect(screen.queryByRole('table')).toBeNull();
  });

  it('hides the picker and lists the songs of every album when the albums cannot be read; the lyrics then name no album', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    commonDatabase((db) => db.exec('DROP TABLE albums'));
    renderInApp(<HymnsPage />);
    await waitFor(() => expect(shownTitles()).toHaveLength(10));
    expect(songStatements().map((statement) => statement.values)).toEqual([[1, 100, 0]]);
    expect(document.querySelector(PICKER)).toBeNull();

    const [first] = document.querySelectorAll<HTMLElement>('[data-lyrics-button]');
    fireEvent.click(first!);
    const dialog = await screen.findByRole('dialog');
    expect(within(dialog).getByRole('heading').textContent).toBe('Cantiques');
    const title = first!.closest('tr')!.querySelector('[data-song-title]')!.textContent;
    fireEvent.click(within(dialog).getByRole('button', { name: 'Enregistrer en PDF' }));
    await waitFor(() => expect(printed).toEqual([`${host.root}/downloads/Alvectobrenn/Hymns/pdf/${lyricsPdfName(title, null)}.pdf`]));
    expect(printed[0]).toMatch(/-\.pdf$/);
  });
});
