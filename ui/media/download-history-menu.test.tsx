import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { fireEvent, renderHook, screen, waitFor, within } from '@testing-library/react';
import { installFakeHost, type FakeHost } from '../testing/fake-host';
import { endMediaTest, renderWithMedia, stubMediaElements } from '../testing/media-providers';
import { HISTORY_KEY, readHistory, type DownloadHistoryEntry } from './download-history';
import { DownloadHistoryMenu, entriesMatching, entrySizes } from './download-history-menu';
import { useDownloadHistory } from './download-history-provider';

function entry(fileOriginalName: string, fields: Partial<DownloadHistoryEntry> = {}): DownloadHistoryEntry {
  const fileName = fileOriginalName.replace(/\W/g, '_');
  return {
    fileName,
    fileOriginalName,
    url: `https://media.test/${fileName}.mp3`,
    lng: 'fr-fr',
    folder: 'Sermons',
    progress: 100,
    downloadedSize: 3.2,
    totalSize: 3.2,
    status: 'completed',
    modelId: 1,
    extension: 'mp3',
    ...fields,
  };
}

const RUNNING = entry('T52-0315 : La lampe', { progress: 40, downloadedSize: 1.3, totalSize: 3.2, status: 'downloading', modelId: 102 });
const FINISHED = entry('T52-0309 : La promesse', { modelId: 101 });
const DOCUMENT = entry('tb3v21', { folder: 'Others', fileName: 'tb3v21', extension: 'pdf', modelId: 103 });

let host: FakeHost;

function store(history: readonly DownloadHistoryEntry[]) {
  localStorage.setItem(HISTORY_KEY, JSON.stringify(history));
}

beforeEach(() => {
  stubMediaElements();
  host = installFakeHost({ commands: { cancel_download: () => true, open_file: () => null } });
  store([RUNNING, FINISHED, DOCUMENT]);
  renderWithMedia(<DownloadHistoryMenu />);
});
afterEach(() => endMediaTest(host));

const trigger = () => screen.getByRole('button', { name: 'Historique des téléchargements' });
const badge = () => document.querySelector('[data-history-badge]')?.textContent ?? null;
const openMenu = async () => {
  fireEvent.click(trigger());
  return screen.findByRole('dialog');
};
const row = (menu: HTMLElement, name: string) => within(menu).getByText(name).closest('li')!;
const confirm = async () => fireEvent.click(within(await screen.findByRole('dialog')).getByRole('button', { name: 'Confirmer' }));

it('counts the running downloads on its button', () => {
  expect(badge()).toBe('1');
});

it('shows a running entry with its bar and sizes, a finished one with its total, and what each offers', async () => {
  const menu = await openMenu();
  const running = row(menu, RUNNING.fileOriginalName);
  expect(within(running).getByRole('progressbar').getAttribute('aria-valuenow')).toBe('40');
  expect(within(running).getByText('40%')).toBeTruthy();
  expect(within(running).getByText('1.3M / 3.2M')).toBeTruthy();
  expect(within(running).getAllByRole('button').map((button) => button.getAttribute('aria-label'))).toEqual(['Supprimer']);

  const finished = row(menu, FINISHED.fileOriginalName);
  expect(within(finished).queryByRole('progressbar')).toBeNull();
  expect(within(finished).getByText('3.2M')).toBeTruthy();
  expect(within(finished).getAllByRole('button').map((button) => button.dataset.historyOpen ?? button.getAttribute('aria-label'))).toEqual([
    'audio',
    'Supprimer',
  ]);
  expect(within(row(menu, 'tb3v21')).getByRole('button', { name: 'Ouvrir' }).dataset.historyOpen).toBe('document');
});

it('keeps the entries whose name holds the typed text, in any case, once typing pauses', async () => {
  const menu = await openMenu();
  fireEvent.change(within(menu).getByRole('textbox', { name: 'Chercher' }), { target: { value: 'LAMPE' } });
  await waitFor(() => expect(within(menu).queryByText(FINISHED.fileOriginalName)).toBeNull());
  expect(within(menu).getByText(RUNNING.fileOriginalName)).toBeTruthy();
  // Nothing shown at 100 %: no clearing all.
  expect(within(menu).queryByRole('button', { name: "Vider l'historique des téléchargements." })).toBeNull();
  fireEvent.change(within(menu).getByRole('textbox', { name: 'Chercher' }), { target: { value: 'promesse' } });
  await waitFor(() => expect(badge()).toBeNull());
});

it('cancels a running download after the question, and forgets its item', async () => {
  const menu = await openMenu();
  fireEvent.click(within(row(menu, RUNNING.fileOriginalName)).getByRole('button', { name: 'Supprimer' }));
  await waitFor(() => expect(document.querySelector('[data-history-menu]')).toBeNull());
  const question = await screen.findByRole('dialog');
  expect(within(question).getByText('Voulez-vous vraiment effectuer cette action ?')).toBeTruthy();
  await confirm();
  await waitFor(() => expect(readHistory().map((item) => item.modelId)).toEqual([101, 103]));
  expect(host.calls.find((call) => call.command === 'cancel_download')?.args).toEqual({ id: '102' });
  await waitFor(() => expect(badge()).toBeNull());
});

it('forgets a finished entry without cancelling anything, and leaves it when the question is declined', async () => {
  let menu = await openMenu();
  fireEvent.click(within(row(menu, FINISHED.fileOriginalName)).getByRole('button', { name: 'Supprimer' }));
  fireEvent.click(within(await screen.findByRole('dialog')).getByRole('button', { name: 'Annuler' }));
  expect(readHistory()).toHaveLength(3);
  menu = await openMenu();
  fireEvent.click(within(row(menu, FINISHED.fileOriginalName)).getByRole('button', { name: 'Supprimer' }));
  await confirm();
  expect(readHistory().map((item) => item.modelId)).toEqual([102, 103]);
  expect(host.calls.some((call) => call.command === 'cancel_download')).toBe(false);
});

it('clears the whole history after the question', async () => {
  const menu = await openMenu();
  fireEvent.click(within(menu).getByRole('button', { name: "Vider l'historique des téléchargements." }));
  await confirm();
  expect(localStorage.getItem(HISTORY_KEY)).toBeNull();
  expect(within(await openMenu()).getByText('Aucun résultat.')).toBeTruthy();
});

it('plays a recording with the history as its next and previous, and opens a document where it was saved', async () => {
  let menu = await openMenu();
  fireEvent.click(within(row(menu, FINISHED.fileOriginalName)).getByRole('button', { name: 'Lire' }));
  await waitFor(() => expect(document.querySelector('[data-player-title]')?.textContent).toBe(FINISHED.fileOriginalName));
  expect(document.querySelector<HTMLAudioElement>('[data-player-bar] audio')?.src).toBe(FINISHED.url);

  menu = await openMenu();
  fireEvent.click(within(row(menu, 'tb3v21')).getByRole('button', { name: 'Ouvrir' }));
  await waitFor(() =>
    expect(host.calls.find((call) => call.command === 'open_file')?.args).toEqual({
      path: `${host.root}/downloads/Alvectobrenn/Others/fr/fr/pdf/tb3v21.pdf`,
    }),
  );
});

it('says why a download failed, in its entry, and downloads it again in one press with the menu left open', async () => {
  const stalled = entry('T53-0101 : Le rocher', { progress: 30, downloadedSize: 1, totalSize: 3.2, status: 'error', modelId: 104, failure: 'The transfer stalled: no data came for 30 s' });
  // Written before failures were kept: it still says it failed.
  const older = entry('T53-0102 : La source', { progress: 0, totalSize: 0, status: 'error', modelId: 105 });
  store([stalled, older]);
  host.dispose();
  host = installFakeHost({
    commands: {
      download_audio: (args) => {
        host.emit('download_progress', { id: args.id, percent: 100, downloaded_mb: 3.2, total_mb: 3.2, status: 'Completed' });
        return null;
      },
    },
  });
  await waitFor(() => expect(badge()).toBe('2'), { timeout: 3000 });
  const menu = await openMenu();
  const failed = row(menu, stalled.fileOriginalName);
  expect(failed.querySelector('[data-history-failure]')?.textContent).toBe("Le serveur a cessé d'envoyer le fichier.");
  expect(failed.querySelector('[data-history-failure]')?.getAttribute('title')).toBe('The transfer stalled: no data came for 30 s');
  expect(within(failed).getAllByRole('button').map((button) => button.getAttribute('aria-label'))).toEqual(['Réessayer', 'Supprimer']);
  expect(row(menu, older.fileOriginalName).querySelector('[data-history-failure]')?.textContent).toBe(
    'Le téléchargement a échoué. Vérifiez votre connexion et réessayez.',
  );

  fireEvent.click(within(failed).getByRole('button', { name: 'Réessayer' }));
  await waitFor(() => expect(readHistory()[0]).toMatchObject({ status: 'completed', progress: 100 }));
  expect(readHistory()[0]?.failure).toBeUndefined();
  expect(host.calls.find((call) => call.command === 'download_audio')?.args).toEqual({
    id: '104',
    url: stalled.url,
    fileFullPath: `${host.root}/downloads/Alvectobrenn/Sermons/fr/fr/${stalled.fileName}.mp3`,
  });
  await waitFor(() => expect(within(menu).queryByText("Le serveur a cessé d'envoyer le fichier.")).toBeNull());
  expect(document.querySelector('[data-history-menu]')).toBe(menu);
});

it('removes what the host kept of a failed download when its entry is forgotten, and leaves a running one to its cancel', async () => {
  const failed = entry('T53-0101 : Le rocher', { progress: 30, status: 'error', modelId: 104, failure: 'Connection closed' });
  store([RUNNING, failed]);
  const kept = (item: DownloadHistoryEntry, suffix: string) => `Alvectobrenn/Sermons/fr/fr/${item.fileName}.mp3${suffix}`;
  for (const item of [RUNNING, failed]) for (const suffix of ['.part', '.part.json']) host.placeDownload(kept(item, suffix));
  await waitFor(() => expect(badge()).toBe('2'), { timeout: 3000 });
  for (const name of [failed.fileOriginalName, RUNNING.fileOriginalName]) {
    fireEvent.click(within(row(await openMenu(), name)).getByRole('button', { name: 'Supprimer' }));
    await confirm();
  }
  await waitFor(() => expect(readHistory()).toEqual([]));
  const left = (item: DownloadHistoryEntry) => ['.part', '.part.json'].filter((suffix) => existsSync(join(host.root, 'downloads', kept(item, suffix))));
  await waitFor(() => expect(left(failed)).toEqual([]));
  // The host removes a cancelled download's own; the page never pulls a file from under a running one.
  expect(left(RUNNING)).toEqual(['.part', '.part.json']);
});

it('reads the stored list again every second', async () => {
  store([RUNNING, FINISHED, DOCUMENT, entry('Nouveau', { progress: 10, modelId: 9 })]);
  await waitFor(() => expect(badge()).toBe('2'), { timeout: 3000 });
});

it.each<[DownloadHistoryEntry, string]>([
  [RUNNING, '1.3M / 3.2M'],
  [FINISHED, '3.2M'],
  [entry('no length', { progress: 0, downloadedSize: 0.4, totalSize: 0 }), '0M'],
])('writes the sizes of %#', (item, sizes) => {
  expect(entrySizes(item)).toBe(sizes);
});

it('matches names without regard to case, all of them for no text', () => {
  expect(entriesMatching([RUNNING, FINISHED], 'la PROMESSE')).toEqual([FINISHED]);
  expect(entriesMatching([RUNNING, FINISHED], '')).toEqual([RUNNING, FINISHED]);
});

it('refuses to work outside its provider', () => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  expect(() => renderHook(() => useDownloadHistory())).toThrow('useDownloadHistory must be used within DownloadHistoryProvider');
});
