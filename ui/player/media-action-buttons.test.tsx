import { act, cleanup, fireEvent, screen, waitFor, within } from '@testing-library/react';
import type { DownloadProgressEvent } from '../host/download-events';
import { readHistory } from '../media/download-history';
import { installFakeHost, type FakeHost } from '../testing/fake-host';
import { endMediaTest, goOffline, renderWithMedia, stubMediaElements, type MediaElementSpies } from '../testing/media-providers';
import { MediaActionButtons, type RecordedItem } from './media-action-buttons';

const SERMON: RecordedItem = { id: 102, chapter: 'T52-0315', title: 'La lampe au-delà de la mer', audio: 'https://media.test/2.mp3' };
const FILE = 'Alvectobrenn/Sermons/fr/fr/T520315_La_lampe_audela_de_la_mer.mp3';

let host: FakeHost;
let play: MediaElementSpies['play'];
let pause: MediaElementSpies['pause'];
// The running download_audio call, ended by the test.
let transfer: { emit: (fields: Partial<DownloadProgressEvent>) => void; end: () => void } | null;

const renderButtons = () => renderWithMedia(<MediaActionButtons record={SERMON} type="Sermons" />);

beforeEach(() => {
  ({ play, pause } = stubMediaElements());
  transfer = null;
  host = installFakeHost({
    commands: {
      download_audio: (args) =>
        new Promise<null>((resolve) => {
          transfer = {
            emit: (fields) =>
              host.emit('download_progress', { id: args.id, percent: 0, downloaded_mb: 0, total_mb: 4, status: 'Downloading', ...fields }),
            end: () => {
              host.placeDownload(FILE);
              host.emit('download_progress', { id: args.id, percent: 100, downloaded_mb: 4, total_mb: 4, status: 'Completed' });
              resolve(null);
            },
          };
        }),
      cancel_download: () => true,
    },
  });
  renderButtons();
});
afterEach(() => endMediaTest(host));

const downloadButton = () => screen.getByRole('button', { name: 'Télécharger' });
const playButton = () => document.querySelector<HTMLElement>('[data-play-button]')!;

describe('the download button', () => {
  it('shows the download in its dialog up to 100 %, then turns orange', async () => {
    expect(downloadButton().dataset.downloaded).toBeUndefined();
    fireEvent.click(downloadButton());
    const dialog = await screen.findByRole('dialog');
    expect(within(dialog).getByRole('heading').textContent).toBe("Téléchargement de l'audio en cours, veuillez patienter.");
    await waitFor(() => expect(transfer).not.toBeNull());
    act(() => transfer!.emit({ percent: 37.4, downloaded_mb: 1.49, total_mb: 4 }));
    expect(within(dialog).getByRole('progressbar').getAttribute('aria-valuenow')).toBe('37');
    expect(within(dialog).getByText('37%')).toBeTruthy();
    expect(within(dialog).getByText('1.5M / 4M')).toBeTruthy();
    // While it runs, the reader may cancel or leave it running in the background.
    expect(within(dialog).getByRole('button', { name: 'Annuler' })).toBeTruthy();
    expect(within(dialog).getByRole('button', { name: 'Fermer' })).toBeTruthy();

    act(() => transfer!.end());
    await within(dialog).findByText('Téléchargement terminé! Veuillez fermer la fenêtre!');
    expect(within(dialog).queryByRole('button', { name: 'Annuler' })).toBeNull();
    fireEvent.click(within(dialog).getByRole('button', { name: 'Fermer' }));
    await waitFor(() => expect(downloadButton().dataset.downloaded).toBe('true'));
    expect(readHistory()).toMatchObject([
      { fileName: 'T520315_La_lampe_audela_de_la_mer', fileOriginalName: 'T52-0315 : La lampe au-delà de la mer', folder: 'Sermons', modelId: 102, status: 'completed' },
    ]);
  });

  it("cancels from its red cross, which closes the dialog and forgets the item's entries", async () => {
    fireEvent.click(downloadButton());
    const dialog = await screen.findByRole('dialog');
    await waitFor(() => expect(readHistory()).toHaveLength(1));
    fireEvent.click(within(dialog).getByRole('button', { name: 'Annuler' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    await waitFor(() => expect(readHistory()).toEqual([]));
    expect(host.calls.find((call) => call.command === 'cancel_download')?.args).toEqual({ id: '102' });
  });

  it('offline, says so and starts nothing', async () => {
    goOffline();
    fireEvent.click(downloadButton());
    const alert = await screen.findByRole('dialog');
    expect(within(alert).getByText('Vous êtes hors ligne. Veuillez vous connecter à Internet pour télécharger.')).toBeTruthy();
    expect(readHistory()).toEqual([]);
    expect(host.calls.some((call) => call.command === 'download_audio' || call.command === 'fs|mkdir')).toBe(false);
  });

  it('is orange from the start when the recording is on disk', async () => {
    cleanup();
    host.placeDownload(FILE);
    renderButtons();
    await waitFor(() => expect(downloadButton().dataset.downloaded).toBe('true'));
  });
});

describe('the play button', () => {
  it('hands the sermon to the player, then pauses and plays it as the orange current item', async () => {
    expect(playButton().getAttribute('aria-label')).toBe('Lire');
    fireEvent.click(playButton());
    await waitFor(() => expect(playButton().dataset.current).toBe('true'));
    const audio = document.querySelector('[data-player-bar] audio')!;
    expect(document.querySelector('[data-player-title]')?.textContent).toBe('T52-0315 : La lampe au-delà de la mer');
    fireEvent.play(audio);
    await waitFor(() => expect(playButton().getAttribute('aria-label')).toBe('Mettre en pause'));
    const paused = vi.spyOn(audio as HTMLAudioElement, 'paused', 'get').mockReturnValue(false);
    fireEvent.click(playButton());
    expect(pause).toHaveBeenCalled();
    paused.mockReturnValue(true);
    const plays = play.mock.calls.length;
    fireEvent.click(playButton());
    expect(play.mock.calls.length).toBe(plays + 1);
  });

  it('offline, plays only a recording that is on disk', async () => {
    goOffline();
    fireEvent.click(playButton());
    expect(await screen.findByText('Vous êtes hors ligne. Veuillez vous connecter à Internet pour télécharger.')).toBeTruthy();
    expect(document.querySelector('[data-player-bar]')).toBeNull();

    fireEvent.click(screen.getByRole('button', { name: 'Fermer' }));
    host.placeDownload(FILE);
    fireEvent.click(playButton());
    await waitFor(() => expect(document.querySelector<HTMLAudioElement>('[data-player-bar] audio')?.src).toBe(
      'tobrenn-test-media://files/Sermons/fr/fr/T520315_La_lampe_audela_de_la_mer.mp3',
    ));
  });
});
