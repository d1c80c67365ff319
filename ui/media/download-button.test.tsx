import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import type { Args } from '../testing/fake-files';
import { installFakeHost, type FakeHost } from '../testing/fake-host';
import { endMediaTest, renderWithMedia, stubMediaElements } from '../testing/media-providers';
import { DownloadButton, type DownloadItem } from './download-button';
import { useMediaOnDisk } from './media-on-disk';

const ITEM: DownloadItem = { url: 'https://media.test/5.mp3', fileName: 'Le_Livre_Titre', type: 'Sermons', modelId: 5, displayName: 'Le Livre : Titre' };
const FILE = 'Alvectobrenn/Sermons/fr/fr/Le_Livre_Titre.mp3';
const CUT = "La connexion a été coupée avant que le fichier n'arrive en entier.";

function OnDisk() {
  return <span data-on-disk={useMediaOnDisk('fr-fr', 'Sermons', 'Le Livre : Titre')} />;
}

let host: FakeHost;
let answers: ((args: Args) => unknown)[];
const downloadCalls = () => host.calls.filter((call) => call.command === 'download_audio');
const onDisk = () => document.querySelector('[data-on-disk]')?.getAttribute('data-on-disk');
const event = (id: unknown, percent: number, status: unknown) => ({ id, percent, downloaded_mb: percent / 100, total_mb: 1, status });

// Plays the host: the last piece reports 100 % while the file is still the partial; the file
// takes its place only afterwards, before the Completed event and the answer.
async function completes(args: Args) {
  host.emit('download_progress', event(args.id, 100, 'Downloading'));
  await new Promise((resolve) => setTimeout(resolve, 20));
  host.placeDownload(FILE);
  host.emit('download_progress', event(args.id, 100, 'Completed'));
  return null;
}

function cutHalfway(args: Args) {
  host.emit('download_progress', event(args.id, 50, 'Downloading'));
  throw 'Connection closed';
}

beforeEach(() => {
  stubMediaElements();
  answers = [];
  host = installFakeHost({ commands: { download_audio: (args) => answers.shift()?.(args), cancel_download: () => false } });
  renderWithMedia(
    <>
      <DownloadButton item={ITEM} downloaded={false} />
      <OnDisk />
    </>,
  );
});
afterEach(() => endMediaTest(host));

// Broke: the check looked again at the last piece's 100 %, before the file was in place, and the
// item never turned "downloaded".
it('looks for the file again once the host has put it in place, not at the last piece', async () => {
  answers = [completes];
  await waitFor(() => expect(onDisk()).toBe('false'));
  fireEvent.click(screen.getByRole('button', { name: 'Télécharger' }));
  await waitFor(() => expect(onDisk()).toBe('true'));
});

it('says why a download failed in its dialog, and downloads it again in one press', async () => {
  answers = [cutHalfway, completes];
  vi.spyOn(console, 'error').mockImplementation(() => {});
  fireEvent.click(screen.getByRole('button', { name: 'Télécharger' }));
  const dialog = await screen.findByRole('dialog');
  await waitFor(() => expect(within(dialog).getByRole('heading').textContent).toBe(CUT));
  expect(within(dialog).getByRole('progressbar').getAttribute('aria-valuenow')).toBe('50');

  fireEvent.click(within(dialog).getByRole('button', { name: 'Réessayer' }));
  await waitFor(() => expect(within(dialog).getByRole('heading').textContent).toBe('Téléchargement terminé! Veuillez fermer la fenêtre!'));
  expect(downloadCalls().map((call) => call.args)).toEqual([downloadCalls()[0]?.args, downloadCalls()[0]?.args]);
  await waitFor(() => expect(onDisk()).toBe('true'));
});
