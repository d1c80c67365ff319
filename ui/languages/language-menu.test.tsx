import { act, cleanup, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { existsSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { useLanguage } from '../i18n/language-provider';
import { stubContentApi, type ContentApiOptions, type ContentApiStub } from '../testing/content-api-stub';
import { installFakeHost, type FakeHost } from '../testing/fake-host';
import { renderInApp, resetApp, stubResizeObserver, type TestApp } from '../testing/test-app';
import { LanguageMenu } from './language-menu';
import { menuOrder } from './language-menu-rows';
import { installedReleases, languagesToUpdate, type ReleaseRecord } from './release-records';

const OLD = '2025-05-01T00:00:00Z';
const NEW = '2025-06-01T00:00:00Z';
const NOT_INSTALLED = "Vous devez d'abord télécharger la langue!";
const DONE = 'Téléchargement terminé! Veuillez fermer la fenêtre!';
const CUT = "La connexion a été coupée avant que le fichier n'arrive en entier.";

let host: FakeHost;
let api: ContentApiStub | undefined;
let app: TestApp;
function CurrentLanguage() {
  return <span data-current-language={useLanguage().lng} />;
}
const currentLanguage = () => document.querySelector('[data-current-language]')?.getAttribute('data-current-language');

const release = (langue: string, updated_at: string): ReleaseRecord => ({ langue, updated_at });
const store = (key: string, value: unknown) => localStorage.setItem(key, JSON.stringify(value));
const serve = (options: ContentApiOptions = {}) => (api = stubContentApi({ chunkSize: 256 * 1024, ...options }));

// French and English are installed, the other languages of the list are not.
function start(releases: { available?: ReleaseRecord[]; installed?: ReleaseRecord[] } = {}) {
  host.placeDatabase('common/common.db');
  host.placeDatabase('fr/zefira_fr.db');
  host.placeDatabase('en/zefira_en.db');
  store('languesAvailableUpdates', releases.available ?? []);
  store('languesLastUpdates', releases.installed ?? []);
  app = renderInApp(
    <>
      <LanguageMenu />
      <CurrentLanguage />
    </>,
  );
}

beforeEach(() => {
  stubResizeObserver();
  host = installFakeHost();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  api?.restore();
  api = undefined;
  host.dispose();
  vi.restoreAllMocks();
  resetApp();
});

const trigger = () => screen.getByRole('button', { name: 'Langues' });
const badge = () => document.querySelector('[data-language-badge]')?.textContent ?? null;
const menu = () => document.querySelector<HTMLElement>('[data-language-menu]');
const row = (code: string) => menu()!.querySelector<HTMLElement>(`[data-language-row="${code}"]`)!;
const rowCodes = () => [...menu()!.querySelectorAll('[data-language-row]')].map((item) => item.getAttribute('data-language-row'));
const actions = (code: string) => within(row(code)).getAllByRole('button').slice(1).map((button) => button.getAttribute('aria-label'));
const progressDialog = () => document.querySelector<HTMLElement>('[data-language-pack-download]');

async function openMenu() {
  await waitFor(() => expect(trigger().querySelector('img')).not.toBeNull());
  fireEvent.click(trigger());
  await waitFor(() => expect(menu()?.querySelector('[data-language-row]')).toBeTruthy());
  return menu()!;
}

describe('menuOrder', () => {
  it('puts installed languages first, each group led by English, French, Spanish and Portuguese, the rest as listed', () => {
    const rows = [
      ['de-de', true], ['cn-zh', false], ['pt-pt', true], ['en-en', false], ['sa-ar', true],
      ['fr-fr', true], ['it-it', false], ['es-es', false], ['ru-ru', false],
    ].map(([lang, exist]) => ({ lang: lang as string, exist: exist as boolean }));
    expect(menuOrder(rows).map((item) => item.lang)).toEqual([
      'fr-fr', 'pt-pt', 'de-de', 'sa-ar', 'en-en', 'es-es', 'cn-zh', 'it-it', 'ru-ru',
    ]);
  });
});

describe('LanguageMenu', () => {
  it('shows the current flag, then lists the active languages with a translation, installed ones first, each with its actions', async () => {
    start({ available: [release('fr-fr', NEW)], installed: [release('fr-fr', OLD)] });
    await openMenu();
    expect(trigger().querySelector('img')?.getAttribute('src')).toBe('/images/drapeau/fr.jpg');
    expect(rowCodes()).toEqual(['en-en', 'fr-fr', 'es-es', 'pt-pt', 'cn-zh', 'in-hi', 'sa-ar', 'ir-fa', 'de-de', 'it-it', 'ru-ru', 'tz-sw']);
    expect(actions('fr-fr')).toEqual(['Mettre à jour', 'Supprimer']);
    expect(actions('en-en')).toEqual(['Supprimer']);
    expect(actions('cn-zh')).toEqual(['Télécharger']);
    expect(within(row('cn-zh')).getByText('中文')).toBeTruthy();
    expect(row('cn-zh').querySelector('img')?.getAttribute('src')).toBe('/images/drapeau/cn.jpg');
  });

  it.each<[string, ReleaseRecord[], string | null]>([
    ['counts every language to update when the current one is among them', [release('fr-fr', NEW), release('en-en', NEW)], '2'],
    ['shows no badge when only another language has an update', [release('en-en', NEW)], null],
    ['shows no badge without updates', [], null],
  ])('%s', async (_, available, expected) => {
    start({ available, installed: [release('fr-fr', OLD), release('en-en', OLD)] });
    await waitFor(() => expect(trigger().querySelector('img')).not.toBeNull());
    await waitFor(() => expect(badge()).toBe(expected));
  });

  it('focuses its search, which keeps the names holding the text in any case and keeps its keys', async () => {
    start();
    const shortcuts = vi.fn();
    window.addEventListener('keydown', shortcuts);
    await openMenu();
    const search = within(menu()!).getByRole('textbox', { name: 'Chercher' });
    expect(document.activeElement).toBe(search);
    fireEvent.keyDown(search, { key: 'b', ctrlKey: true });
    window.removeEventListener('keydown', shortcuts);
    expect(shortcuts).not.toHaveBeenCalled();
    fireEvent.change(search, { target: { value: 'ÇAIS' } });
    expect(rowCodes()).toEqual(['fr-fr']);
    fireEvent.change(search, { target: { value: 'zz' } });
    expect(within(menu()!).getByText('Aucun résultat.')).toBeTruthy();
  });

  it('applies an installed language, back at sermon 1 without a verse, and closes with its search cleared', async () => {
    start();
    act(() => {
      app.reading().setNumber('12');
      app.reading().setVerseNumber('4');
    });
    await openMenu();
    fireEvent.change(within(menu()!).getByRole('textbox', { name: 'Chercher' }), { target: { value: 'eng' } });
    fireEvent.click(within(row('en-en')).getByText('English'));
    await waitFor(() => expect(menu()).toBeNull());
    expect(currentLanguage()).toBe('en-en');
    expect(JSON.parse(localStorage.getItem('defauttLangue') ?? '')).toEqual({ name: 'English', lang: 'en-en', tr: 'en' });
    expect([app.reading().number, app.reading().verseNumber]).toEqual(['1', '']);
    fireEvent.click(screen.getByRole('button', { name: 'Languages' }));
    await waitFor(() => expect(within(menu()!).getByRole('textbox').getAttribute('value')).toBe(''));
  });

  it('says a language must be downloaded first, and keeps the current one', async () => {
    start();
    await openMenu();
    fireEvent.click(row('cn-zh').querySelector('img')!);
    const message = await screen.findByText(NOT_INSTALLED);
    expect(within(message.closest<HTMLElement>('[role="dialog"]')!).getByRole('button', { name: 'Fermer' })).toBeTruthy();
    expect(currentLanguage()).toBe('fr-fr');
  });

  it('deletes a language without asking, and offers its download then', async () => {
    start();
    await openMenu();
    fireEvent.click(within(row('en-en')).getByRole('button', { name: 'Supprimer' }));
    await waitFor(() => expect(actions('en-en')).toEqual(['Télécharger']));
    expect(existsSync(join(host.appData, 'en/zefira_en.db'))).toBe(false);
    expect(rowCodes().slice(0, 2)).toEqual(['fr-fr', 'en-en']);
  });

  it('says why a language could not be deleted', async () => {
    host.dispose();
    host = installFakeHost({ commands: { 'fs|remove': () => { throw 'failed to remove: busy'; } } });
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    start();
    await openMenu();
    fireEvent.click(within(row('en-en')).getByRole('button', { name: 'Supprimer' }));
    await waitFor(() => expect(logged).toHaveBeenCalledWith('Error deleting database:', 'failed to remove: busy'));
    expect(actions('en-en')).toEqual(['Supprimer']);
  });

  it('downloads a language in its dialog, to "complete" once it is in place, and lists it as installed', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date('2025-07-01T12:00:00Z'));
    serve();
    start();
    await openMenu();
    fireEvent.click(within(row('cn-zh')).getByRole('button', { name: 'Télécharger' }));
    await waitFor(() => expect(within(progressDialog()!).getByRole('heading').textContent).toBe(DONE));
    expect(existsSync(join(host.appData, 'cn/zefira_zh.db'))).toBe(true);
    expect(within(progressDialog()!).getByRole('button', { name: 'Fermer' })).toBeTruthy();
    fireEvent.click(within(progressDialog()!).getByRole('button', { name: 'Fermer' }));
    await openMenu();
    await waitFor(() => expect(actions('cn-zh')).toEqual(['Supprimer']));
    // Broke: a language just downloaded showed an update at the next check.
    expect(installedReleases()).toEqual([release('cn-zh', '2025-07-01T12:00:00.000Z')]);
  });

  it('updates a language: the release is recorded, the update button and the badge go', async () => {
    serve();
    start({ available: [release('fr-fr', NEW)], installed: [release('fr-fr', OLD)] });
    await openMenu();
    await waitFor(() => expect(badge()).toBe('1'));
    fireEvent.click(within(row('fr-fr')).getByRole('button', { name: 'Mettre à jour' }));
    await waitFor(() => expect(within(progressDialog()!).getByRole('heading').textContent).toBe(DONE));
    expect(installedReleases()).toEqual([release('fr-fr', NEW)]);
    expect(languagesToUpdate()).toEqual([]);
    await waitFor(() => expect(badge()).toBeNull());
    fireEvent.click(within(progressDialog()!).getByRole('button', { name: 'Fermer' }));
    await openMenu();
    expect(actions('fr-fr')).toEqual(['Supprimer']);
  });

  // A failed download once left the dialog at its last percentage, saying nothing.
  it('says why an update failed, offers it again beside Close, and keeps the old file', async () => {
    serve({ cutAfter: 300 * 1024 });
    vi.spyOn(console, 'error').mockImplementation(() => {});
    start({ available: [release('fr-fr', NEW)], installed: [release('fr-fr', OLD)] });
    await openMenu();
    fireEvent.click(within(row('fr-fr')).getByRole('button', { name: 'Mettre à jour' }));
    await waitFor(() => expect(within(progressDialog()!).getByRole('heading').textContent).toBe(CUT));
    expect(progressDialog()!.querySelector('[data-download-failure-detail]')?.textContent).toBe('Connection closed');
    expect(within(progressDialog()!).getAllByRole('button').map((button) => button.textContent)).toEqual(['Réessayer', 'Fermer']);
    expect(readdirSync(join(host.appData, 'fr'))).toEqual(['zefira_fr.db']);
    expect(installedReleases()).toEqual([release('fr-fr', OLD)]);
    fireEvent.click(within(progressDialog()!).getByRole('button', { name: 'Fermer' }));
    await openMenu();
    expect(row('fr-fr').querySelector('[data-language-failure]')?.textContent).toBe(CUT);
    expect(actions('fr-fr')).toEqual(['Réessayer', 'Supprimer']);
  });

  it.each([
    ['from its dialog', false],
    ['from its row in the menu', true],
  ])('downloads a failed language again in one press %s, to the end', async (_, fromMenu) => {
    serve({ cutAfter: 300 * 1024 });
    vi.spyOn(console, 'error').mockImplementation(() => {});
    start();
    await openMenu();
    fireEvent.click(within(row('cn-zh')).getByRole('button', { name: 'Télécharger' }));
    await waitFor(() => expect(within(progressDialog()!).getByRole('heading').textContent).toBe(CUT));
    api?.restore();
    serve();
    if (fromMenu) {
      fireEvent.click(within(progressDialog()!).getByRole('button', { name: 'Fermer' }));
      await openMenu();
      fireEvent.click(within(row('cn-zh')).getByRole('button', { name: 'Réessayer' }));
    } else {
      fireEvent.click(within(progressDialog()!).getByRole('button', { name: 'Réessayer' }));
    }
    await waitFor(() => expect(within(progressDialog()!).getByRole('heading').textContent).toBe(DONE));
    expect(existsSync(join(host.appData, 'cn/zefira_zh.db'))).toBe(true);
    fireEvent.click(within(progressDialog()!).getByRole('button', { name: 'Fermer' }));
    await openMenu();
    await waitFor(() => expect(actions('cn-zh')).toEqual(['Supprimer']));
    expect(row('cn-zh').querySelector('[data-language-failure]')).toBeNull();
  });

  it('cancels a download from its dialog, which closes, and leaves no file', async () => {
    let holdBack = () => {};
    serve({ chunkSize: 64 * 1024, beforeChunk: (index) => (index > 0 ? new Promise<void>((resolve) => (holdBack = resolve)) : undefined) });
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    start();
    await openMenu();
    fireEvent.click(within(row('cn-zh')).getByRole('button', { name: 'Télécharger' }));
    await waitFor(() => expect(progressDialog()?.querySelector('[data-download-percent]')?.textContent).not.toBe('0%'));
    fireEvent.click(within(progressDialog()!).getByRole('button', { name: 'Annuler' }));
    await waitFor(() => expect(progressDialog()).toBeNull());
    await waitFor(() => expect(host.calls.some((call) => call.command === 'cancel_download')).toBe(true));
    holdBack();
    await waitFor(() => expect(readdirSync(join(host.appData, 'cn'))).toEqual([]));
  });
});
