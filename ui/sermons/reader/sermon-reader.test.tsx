import { closeSync, openSync, statSync, writeSync } from 'node:fs';
import { join } from 'node:path';
import { QueryClientProvider } from '@tanstack/react-query';
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { useLayoutEffect, useState } from 'react';
import { translator } from '../../i18n/index';
import { LanguageProvider, useLanguage } from '../../i18n/language-provider';
import { BUILT_IN_LANGUAGES } from '../../i18n/language-table';
import { stubContentApi, type ContentApiStub } from '../../testing/content-api-stub';
import { installFakeHost, type FakeHost } from '../../testing/fake-host';
import { stubObjectUrls } from '../../testing/object-urls';
import { MediaProviders } from '../../testing/media-providers';
import { createQueryClient } from '../../shell/query-client';
import { SermonProvider, useSermon } from '../sermon-provider';
import { SermonReader } from './sermon-reader';

// The reader over the generated French database, in the French interface, with the reading state
// and the language at hand for the test.
type Reading = ReturnType<typeof useSermon> & { readonly language: ReturnType<typeof useLanguage> };
let reading: Reading;

function Harness({ number, verseNumber }: { number: string; verseNumber: string }) {
  // eslint-disable-next-line react-hooks/globals -- the test reads the state as last rendered
  reading = { ...useSermon(), language: useLanguage() };
  const [started, setStarted] = useState(false);
  const { setNumber, setVerseNumber } = reading;
  // The reading state as the list panel or a citation left it before the page is shown.
  useLayoutEffect(() => {
    setNumber(number);
    setVerseNumber(verseNumber);
    // eslint-disable-next-line react-hooks/set-state-in-effect -- the reader is shown only once the state is set
    setStarted(true);
  }, [number, verseNumber, setNumber, setVerseNumber]);
  return started ? <SermonReader /> : null;
}

function renderReader(number: string, verseNumber = '') {
  const client = createQueryClient();
  return render(
    <LanguageProvider>
      <QueryClientProvider client={client}>
        <MediaProviders>
          <SermonProvider>
            <Harness number={number} verseNumber={verseNumber} />
          </SermonProvider>
        </MediaProviders>
      </QueryClientProvider>
    </LanguageProvider>,
  );
}

const heading = () => screen.findByRole('heading', { level: 1 });
const verseNumbers = () =>
  Array.from(document.querySelectorAll<HTMLElement>('[data-verse-number]'), (verse) => Number(verse.dataset.verseNumber));
const verse = (number: number) => document.querySelector<HTMLElement>(`[data-verse-number="${number}"]`)!;
const highlighted = () => Array.from(document.querySelectorAll<HTMLElement>('[aria-current="true"]'), (v) => v.dataset.verseNumber);
const marks = (number: number) => Array.from(verse(number).querySelectorAll('mark'), (mark) => mark.textContent);

let host: FakeHost;
let objectUrls: ReturnType<typeof stubObjectUrls>;
let api: ContentApiStub | undefined;
const scrolled = vi.fn<(this: HTMLElement, options?: ScrollIntoViewOptions) => void>();
// jsdom decodes no image: each one decodes as a 1080 × 564 picture unless a test says otherwise.
const decode = vi.fn<(this: HTMLImageElement) => Promise<void>>();

beforeEach(() => {
  host = installFakeHost();
  host.placeDatabase('common/common.db');
  objectUrls = stubObjectUrls();
  Element.prototype.scrollIntoView = scrolled; // absent from jsdom
  HTMLImageElement.prototype.decode = decode; // absent from jsdom
  decode.mockResolvedValue();
  vi.spyOn(HTMLImageElement.prototype, 'naturalWidth', 'get').mockReturnValue(1080);
  vi.spyOn(HTMLImageElement.prototype, 'naturalHeight', 'get').mockReturnValue(564);
  localStorage.setItem('defauttLangue', JSON.stringify({ name: 'Français', lang: 'fr-fr', tr: 'fr' }));
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  delete (Element.prototype as Partial<Element>).scrollIntoView;
  delete (HTMLImageElement.prototype as Partial<HTMLImageElement>).decode;
  scrolled.mockReset();
  decode.mockReset();
  vi.restoreAllMocks();
  api?.restore();
  api = undefined;
  objectUrls.restore();
  host.dispose();
  localStorage.clear();
  void translator.changeLanguage('en');
});

// Which verse each scroll went to ("reader" for the top of the page).
const scrolledTo = () =>
  scrolled.mock.contexts.map((element) => element.dataset.verseNumber ?? (element.dataset.sermonReader === undefined ? '?' : 'reader'));
// The scroll to a verse runs in an effect after the sermon shows, which may come a task after the
// heading is found.
const scrolledSoonTo = (verses: readonly string[]) => waitFor(() => expect(scrolledTo()).toEqual(verses));

describe('SermonReader on the French database', () => {
  beforeEach(() => host.placeDatabase('fr/zefira_fr.db'));

  it('shows sermon 5 whole: heading, every verse once in order, sanitised content, chips of every concordance row', async () => {
    renderReader('5');
    expect(screen.getByRole('status').textContent).toContain('En cours de chargement, veuillez partientez...');
    expect((await heading()).textContent).toBe('T52-0405 (Tb.5) : La promesse au bord du fleuve');
    expect(verseNumbers()).toEqual(Array.from({ length: 60 }, (_, index) => index + 1));
    expect(verse(1).querySelector('em')?.textContent).toMatch(/^La porte de cette maison/);
    expect(verse(1).style.fontSize).toBe('16px');
    // Verse 15 comes back twice from the join, once per concordance row.
    expect(within(verse(15)).getAllByRole('button').map((chip) => chip.textContent)).toEqual([
      '[Tb.6v17, 20]',
      '[Tb.48v26-28]',
      '[Tb.46v19-23]',
    ]);
    expect(within(verse(14)).queryAllByRole('button')).toEqual([]);
    expect(screen.queryByRole('img')).toBeNull();
    expect(highlighted()).toEqual([]);
  });

  it('lays a verse out as heading, line, links and chips, and follows the text size', async () => {
    renderReader('7');
    await heading();
    const parts = () =>
      Array.from(verse(3).querySelectorAll('h3, div[dir] > strong, [data-verse-links] button, [data-citation]'), (part) => part.textContent);
    expect(parts()).toEqual([
      'Un mot aux jeunes',
      '3',
      "Télécharger les notes d'étude (tb7-v3-1) (1)",
      "Télécharger les notes d'étude (tb7-v3-2) (2)",
      '[Tb.45v2-6, 7]',
      '[Tb.60v3-6]',
    ]);

    act(() => reading.setFontSize(30));
    expect(new Set(Array.from(document.querySelectorAll<HTMLElement>('[data-verse-number]'), (block) => block.style.fontSize))).toEqual(
      new Set(['30px']),
    );
  });

  it('shows sermon 17 from its verse 2', async () => {
    renderReader('17');
    await heading();
    expect(verseNumbers()[0]).toBe(2);
    expect(verseNumbers()).toHaveLength(90);
  });

  it.each([
    ['9: from the language database, after similar_sermon', '9', 'after'],
    ['12: from the common database, before the first verse', '12', 'before'],
  ])('places the image of sermon %s, its box sized from the first layout on', async (_, number, place) => {
    renderReader(number);
    await heading();
    const image = screen.getByRole('img');
    expect(objectUrls.blobAt(image.getAttribute('src')!)).toBeDefined();
    expect([image.getAttribute('width'), image.getAttribute('height')]).toEqual(['1080', '564']);
    const firstVerse = verse(verseNumbers()[0]!);
    const similar = document.querySelector('[data-similar-sermon]')!;
    expect(similar.textContent).toMatch(/^Voir aussi la prédication/);
    if (place === 'after') {
      expect(similar.compareDocumentPosition(image) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();
    } else {
      expect(image.compareDocumentPosition(firstVerse) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();
    }
  });

  it('shows no image for a cover that no database holds, and releases an image once its sermon is left', async () => {
    renderReader('15');
    await heading();
    expect(screen.queryByRole('img')).toBeNull();

    act(() => reading.setNumber('9'));
    const url = (await screen.findByRole('img')).getAttribute('src')!;
    act(() => reading.setNumber('5'));
    expect((await heading()).textContent).toContain('(Tb.5)');
    expect(objectUrls.blobAt(url)).toBeUndefined();
  });

  it('leaves out an image that does not decode, and releases it', async () => {
    decode.mockRejectedValue(new DOMException('The source image cannot be decoded.', 'EncodingError'));
    renderReader('9', '40');
    await heading();
    expect(screen.queryByRole('img')).toBeNull();
    const [decoded] = decode.mock.contexts;
    expect(decoded?.src).toMatch(/^blob:/);
    expect(objectUrls.blobAt(decoded!.src)).toBeUndefined();
    await scrolledSoonTo(['40']);
  });

  it('scrolls to the chosen verse and highlights it, but never verse 1', async () => {
    renderReader('5', '12');
    await heading();
    expect(highlighted()).toEqual(['12']);
    await scrolledSoonTo(['12']);
    expect(scrolled).toHaveBeenCalledWith({ behavior: 'smooth', block: 'center' });

    act(() => reading.setVerseNumber('1'));
    expect(highlighted()).toEqual([]);
    expect(scrolledTo()).toEqual(['12', '1']);
  });

  it('tells that a verse beyond the sermon is not there once: it stays on the sermon and forgets the verse', async () => {
    renderReader('5', '61');
    await heading();
    const dialog = await screen.findByRole('dialog');
    expect(within(dialog).getByRole('heading').textContent).toBe('Recherche introuvable !');
    expect(dialog.textContent).toContain('T52-0405 ne contient pas de verset 61');
    expect(reading.verseNumber).toBe('');
    fireEvent.click(within(dialog).getByRole('button', { name: 'Fermer' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect((await heading()).textContent).toContain('(Tb.5)');
    expect(scrolled).not.toHaveBeenCalled();

    // Sermon 6 has 20 verses: verse 61 is missing there too, but nobody asked for it.
    act(() => reading.setNumber('6'));
    expect((await heading()).textContent).toContain('(Tb.6)');
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('follows a chip to the cited sermon and verse', async () => {
    renderReader('5');
    await heading();
    fireEvent.click(within(verse(15)).getByRole('button', { name: '[Tb.6v17, 20]' }));
    expect([reading.number, reading.verseNumber]).toEqual(['6', '17']);
    expect((await heading()).textContent).toContain('(Tb.6)');
    expect(highlighted()).toEqual(['17']);
    await scrolledSoonTo(['17']);
  });

  it('searches the sermon: the first verse that holds the text is chosen and left unmarked, the others marked', async () => {
    renderReader('5');
    await heading();
    const field = screen.getByRole('searchbox', { name: 'Chercher' });

    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    fireEvent.change(field, { target: { value: 'TOIT' } });
    expect([reading.search, reading.verseNumber]).toEqual(['TOIT', '2']);
    expect(highlighted()).toEqual(['2']);
    expect(marks(2)).toEqual([]);
    expect(marks(4)).toEqual(['toit']);
    expect(scrolledTo()).toEqual(['2']);
    act(() => {
      vi.advanceTimersByTime(100);
    });
    expect(scrolledTo()).toEqual(['2', '2']);
    vi.useRealTimers();

    // Two characters: nothing chosen, nothing marked.
    fireEvent.change(field, { target: { value: 'to' } });
    expect(reading.verseNumber).toBe('');
    expect(document.querySelectorAll('mark')).toHaveLength(0);

    // A first match in verse 1: chosen, not highlighted, marked like the others.
    fireEvent.change(field, { target: { value: 'moisson' } });
    expect(reading.verseNumber).toBe('1');
    expect(highlighted()).toEqual([]);
    expect(marks(1)).toEqual(['moisson']);

    fireEvent.change(field, { target: { value: 'introuvable' } });
    expect(reading.verseNumber).toBe('');
    expect(document.querySelectorAll('mark')).toHaveLength(0);
  });

  it('keeps the search of the reading state when it opens', async () => {
    renderReader('5');
    await heading();
    act(() => reading.setSearch('toit'));
    expect(screen.getByRole<HTMLInputElement>('searchbox').value).toBe('toit');
    expect(marks(4)).toEqual(['toit']);
  });

  it('starts over at sermon 1 when the content language changes', async () => {
    host.placeDatabase('en/zefira_en.db');
    renderReader('40', '12');
    await heading();
    await scrolledSoonTo(['12']);
    fireEvent.change(screen.getByRole('searchbox'), { target: { value: 'berger' } });
    scrolled.mockClear();

    act(() => reading.language.setDefaultLangue(BUILT_IN_LANGUAGES.find((row) => row.lang === 'en-en')!));
    expect([reading.number, reading.verseNumber, reading.search]).toEqual(['1', '', '']);
    expect(scrolledTo()).toEqual(['reader']);
    expect((await heading()).textContent).toMatch(/\(Tb\.1\) : /);
    expect(screen.getByRole<HTMLInputElement>('searchbox').value).toBe('');
  });

  it('says a database damaged on disk must be downloaded again, rather than that the language has no sermon', async () => {
    const path = join(host.appData, 'fr/zefira_fr.db');
    const { size } = statSync(path);
    const file = openSync(path, 'r+');
    writeSync(file, Buffer.alloc(size - 4096, 0x5a), 0, size - 4096, 4096);
    closeSync(file);
    vi.spyOn(console, 'error').mockImplementation(() => {});
    renderReader('5');
    expect(
      await screen.findByText('La base de données de cette langue est endommagée : supprimez-la dans le menu des langues et téléchargez-la à nouveau.'),
    ).toBeTruthy();
  });

  it('says no sermon is available in the language when the number finds none', async () => {
    renderReader('9999');
    expect(await screen.findByText("Il n'y a actuellement aucune prédication disponible en: Français")).toBeTruthy();
    expect(screen.queryByRole('heading', { level: 1 })).toBeNull();
  });
});

describe('SermonReader on a language not yet on disk', () => {
  it('says it is offline while the download waits for the network, and shows the sermon once the network is back', async () => {
    const online = vi.spyOn(navigator, 'onLine', 'get').mockReturnValue(false);
    vi.spyOn(console, 'error').mockImplementation(() => {});
    api = stubContentApi({ urlStatus: 503 });
    renderReader('5');
    expect(await screen.findByText('Vous êtes hors ligne. Veuillez vous connecter à Internet pour télécharger.')).toBeTruthy();

    api.restore();
    api = stubContentApi();
    online.mockReturnValue(true);
    act(() => void window.dispatchEvent(new Event('online')));
    const dialog = await screen.findByRole('dialog');
    fireEvent.click(await within(dialog).findByRole('button', { name: 'Fermer' }));
    expect((await heading()).textContent).toContain('(Tb.5)');
  });

  async function failedDownload() {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    vi.spyOn(console, 'error').mockImplementation(() => {});
    api = stubContentApi({ chunkSize: 256 * 1024, cutAfter: 300 * 1024 });
    renderReader('5');
    const dialog = await screen.findByRole('dialog');
    await vi.advanceTimersByTimeAsync(10_000);
    await within(dialog).findByText("La connexion a été coupée avant que le fichier n'arrive en entier.");
    expect(dialog.querySelector('[data-download-failure-detail]')?.textContent).toBe('Connection closed');
    return dialog;
  }

  // A download that kept failing once left a dialog that could not be closed.
  it('says why the download failed once every try has, and lets the dialog be closed', async () => {
    const dialog = await failedDownload();
    fireEvent.click(within(dialog).getByRole('button', { name: 'Fermer' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(await screen.findByText("Il n'y a actuellement aucune prédication disponible en: Français")).toBeTruthy();
  });

  it('tries the download again in one press once it has failed, and shows the sermon', async () => {
    const dialog = await failedDownload();
    api?.restore();
    api = stubContentApi({ chunkSize: 256 * 1024 });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Réessayer' }));
    await within(dialog).findByText('Téléchargement terminé! Veuillez fermer la fenêtre!');
    fireEvent.click(within(dialog).getByRole('button', { name: 'Fermer' }));
    expect((await heading()).textContent).toContain('(Tb.5)');
  });

  it('downloads the database first, telling how far it is, then shows the sermon', async () => {
    let release = () => {};
    const held = new Promise<void>((resolve) => (release = resolve));
    // The body stops after its first chunk until the test has looked at the dialog.
    api = stubContentApi({ chunkSize: 256 * 1024, beforeChunk: (index) => (index === 1 ? held : undefined) });
    renderReader('5');
    const dialog = await screen.findByRole('dialog');
    expect(within(dialog).getByRole('heading').textContent).toBe('Téléchargement de la langue en cours, veuillez patienter.');
    expect(within(dialog).getByRole('progressbar').getAttribute('aria-valuenow')).not.toBe('100');
    expect(within(dialog).getByText(/^\d+\.?\d*M \/ \d+\.?\d*M$/)).toBeTruthy();
    // Started by the page itself: nothing to cancel, no way to close it before the end.
    expect(within(dialog).queryByRole('button')).toBeNull();
    fireEvent.keyDown(dialog, { key: 'Escape' });
    expect(screen.getByRole('dialog')).toBe(dialog);
    release();

    await within(dialog).findByText('Téléchargement terminé! Veuillez fermer la fenêtre!');
    expect(within(dialog).getByRole('progressbar').getAttribute('aria-valuenow')).toBe('100');
    expect(within(dialog).getByText('100%')).toBeTruthy();
    fireEvent.click(within(dialog).getByRole('button', { name: 'Fermer' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect((await heading()).textContent).toContain('(Tb.5)');
  });
});
