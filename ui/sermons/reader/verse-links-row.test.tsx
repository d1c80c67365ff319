import { act, fireEvent, screen, waitFor } from '@testing-library/react';
import type { VerseLink } from '../../data/verse-links';
import { readHistory } from '../../media/download-history';
import { installFakeHost, type FakeHost } from '../../testing/fake-host';
import { endMediaTest, goOffline, renderWithMedia, stubMediaElements } from '../../testing/media-providers';
import { linkExtension, linkFileName, linkLabel, VerseLinksRow } from './verse-links-row';

const AUDIO: VerseLink = { url: 'https://media.test/files/tb3-v2-1.mp3', type: 'audio', fileName: 'tb3-v2-1', content: 'Audio' };
const VIDEO: VerseLink = { url: 'https://media.test/files/tb3-v2-2.mp4', type: 'video', fileName: 'tb3-v2-2', content: 'Vidéo' };
const DOCUMENT: VerseLink = { url: 'https://media.test/files/tb3-v2-3.pdf', type: 'document', fileName: 'tb3-v2-3', content: 'Document' };

let host: FakeHost;
let finish: (() => void) | null;

const place = (relativePath: string) => host.placeDownload(relativePath);
const renderRow = (links: readonly VerseLink[]) => renderWithMedia(<VerseLinksRow links={links} sermonId={103} />);

beforeEach(() => {
  stubMediaElements();
  finish = null;
  host = installFakeHost({
    commands: {
      open_file: () => null,
      // Reports 45 %, then waits for the test to end it.
      download_audio: (args) => {
        host.emit('download_progress', { id: args.id, percent: 45, downloaded_mb: 0.9, total_mb: 2, status: 'Downloading' });
        return new Promise<null>((resolve) => {
          finish = () => {
            host.emit('download_progress', { id: args.id, percent: 100, downloaded_mb: 2, total_mb: 2, status: 'Completed' });
            resolve(null);
          };
        });
      },
    },
  });
});
afterEach(() => endMediaTest(host));

const played = () => document.querySelector<HTMLAudioElement>('[data-player-bar] audio')?.src;
const calls = (command: string) => host.calls.filter((call) => call.command === command).map((call) => call.args);

it.each<[string, VerseLink, number, number, string]>([
  ['an audio link alone', AUDIO, 1, 1, 'Télécharger Audio'],
  ['a document, with its file name', DOCUMENT, 1, 1, 'Télécharger Document (tb3-v2-3)'],
  ['the second of two links', VIDEO, 2, 2, 'Télécharger Vidéo (tb3-v2-2) (2)'],
  ['a document without a file name', { ...DOCUMENT, fileName: null }, 1, 3, 'Télécharger Document (1)'],
])('labels %s', (_, link, position, count, label) => {
  expect(linkLabel('Télécharger', link, position, count)).toBe(label);
});

it.each([
  ['audio', 'mp3'],
  ['video', 'mp4'],
  ['document', 'pdf'],
  ['pdf', 'pdf'],
  ['anything', 'pdf'],
])('saves a %s link as .%s', (type, extension) => {
  expect(linkExtension(type)).toBe(extension);
});

it.each<[VerseLink, string]>([
  [AUDIO, 'tb3v21'],
  [{ ...AUDIO, fileName: '../../.bashrc' }, 'bashrc'],
  [{ ...DOCUMENT, fileName: null }, 'tb3v23'],
  [{ ...DOCUMENT, fileName: null, url: 'not an address' }, ''],
])('names the file of %j %j', (link, name) => {
  expect(linkFileName(link)).toBe(name);
});

it('downloads a recording that is not on disk into "Others", plays it at once, and shows the percent meanwhile', async () => {
  renderRow([AUDIO, DOCUMENT]);
  fireEvent.click(screen.getByRole('button', { name: 'Télécharger Audio (1)' }));
  await waitFor(() => expect(document.querySelector('[data-verse-link-percent]')?.textContent).toBe('45%'));
  expect(calls('download_audio')).toEqual([
    { id: '103', url: AUDIO.url, fileFullPath: `${host.root}/downloads/Alvectobrenn/Others/fr/fr/tb3v21.mp3` },
  ]);
  await waitFor(() => expect(played()).toBe(AUDIO.url));
  expect(document.querySelector('[data-player-title]')?.textContent).toBe('tb3v21');
  act(() => finish!());
  await waitFor(() => expect(document.querySelector('[data-verse-link-percent]')).toBeNull());
  expect(readHistory()).toMatchObject([{ fileName: 'tb3v21', fileOriginalName: 'tb3v21', folder: 'Others', modelId: 103, status: 'completed', extension: 'mp3' }]);
});

it('downloads a document without opening it, and opens it once it is on disk', async () => {
  renderRow([DOCUMENT]);
  fireEvent.click(screen.getByRole('button', { name: 'Télécharger Document (tb3-v2-3)' }));
  await waitFor(() => expect(calls('download_audio')[0]?.fileFullPath).toBe(`${host.root}/downloads/Alvectobrenn/Others/fr/fr/pdf/tb3v23.pdf`));
  expect(calls('open_file')).toEqual([]);
  expect(played()).toBeUndefined();

  place('Alvectobrenn/Others/fr/fr/pdf/tb3v23.pdf');
  fireEvent.click(screen.getByRole('button', { name: 'Télécharger Document (tb3-v2-3)' }));
  await waitFor(() => expect(calls('open_file')).toEqual([{ path: `${host.root}/downloads/Alvectobrenn/Others/fr/fr/pdf/tb3v23.pdf` }]));
  expect(calls('download_audio')).toHaveLength(1);
});

it('plays a recording that is on disk from there, without downloading it again', async () => {
  place('Alvectobrenn/Others/fr/fr/tb3v21.mp3');
  renderRow([AUDIO]);
  fireEvent.click(screen.getByRole('button', { name: 'Télécharger Audio' }));
  await waitFor(() => expect(played()).toBe('tobrenn-test-media://files/Others/fr/fr/tb3v21.mp3'));
  expect(calls('download_audio')).toEqual([]);
});

it("plays a video's remote address even when its file is on disk: the player looks for recordings only", async () => {
  place('Alvectobrenn/Others/fr/fr/tb3v22.mp4');
  renderRow([VIDEO]);
  fireEvent.click(screen.getByRole('button', { name: 'Télécharger Vidéo (tb3-v2-2)' }));
  await waitFor(() => expect(played()).toBe(VIDEO.url));
  expect(calls('download_audio')).toEqual([]);
});

it('offline, says so for a file that is not on disk and starts nothing', async () => {
  goOffline();
  renderRow([AUDIO]);
  fireEvent.click(screen.getByRole('button', { name: 'Télécharger Audio' }));
  expect(await screen.findByText('Vous êtes hors ligne. Veuillez vous connecter à Internet pour télécharger.')).toBeTruthy();
  expect(calls('download_audio')).toEqual([]);
  expect(played()).toBeUndefined();
});
