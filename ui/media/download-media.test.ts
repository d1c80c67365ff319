import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { progressReportOf, type DownloadProgressReport } from '../data/download-progress';
import type { DownloadProgressEvent } from '../host/download-events';
import { installFakeHost, type FakeHost } from '../testing/fake-host';
import { readHistory, removeModelEntries, type DownloadHistoryEntry } from './download-history';
import { downloadEntryAgain, downloadMedia, statusAfter } from './download-media';

let host: FakeHost;
let events: DownloadProgressEvent[] = [];
let historyWhenCalled: DownloadHistoryEntry[] = [];
let failWith: string | null = null;

function event(fields: Partial<DownloadProgressEvent>): DownloadProgressEvent {
  return { id: '12', file_path: 'x.mp3', percent: 50, downloaded_mb: 1, total_mb: 2, status: 'Downloading', ...fields };
}

beforeEach(() => {
  events = [];
  failWith = null;
  host = installFakeHost({
    commands: {
      // Plays the host: the history as it stands when the transfer starts, then the events.
      download_audio: () => {
        historyWhenCalled = readHistory();
        for (const payload of events) host.emit('download_progress', payload);
        if (failWith) throw failWith;
        return { status: 'Completed' };
      },
    },
  });
});
afterEach(() => {
  host.dispose();
  localStorage.clear();
  vi.restoreAllMocks();
});

async function download(extra: Partial<Parameters<typeof downloadMedia>[0]> = {}) {
  const reports: DownloadProgressReport[] = [];
  await downloadMedia({
    code: 'fr-fr',
    url: 'https://media.test/12.mp3',
    type: 'Sermons',
    fileName: 'Le_Livre_Titre',
    modelId: 12,
    onProgress: (report) => reports.push(report),
    displayName: 'Le Livre : Titre',
    ...extra,
  });
  return reports;
}

it('writes the entry and makes the folder before the transfer, then hands the host the absolute path', async () => {
  await download();
  const started = {
    fileName: 'Le_Livre_Titre',
    fileOriginalName: 'Le Livre : Titre',
    url: 'https://media.test/12.mp3',
    lng: 'fr-fr',
    folder: 'Sermons',
    progress: 0,
    downloadedSize: 0,
    totalSize: 0,
    status: 'downloading',
    modelId: 12,
    extension: 'mp3',
  };
  expect(historyWhenCalled).toEqual([started]);
  const folder = join(host.root, 'downloads', 'Alvectobrenn/Sermons/fr/fr');
  expect(existsSync(folder)).toBe(true);
  expect(host.calls.find((call) => call.command === 'download_audio')?.args).toEqual({
    id: '12',
    url: 'https://media.test/12.mp3',
    fileFullPath: `${folder}/Le_Livre_Titre.mp3`,
  });
});

it("maps this download's events onto its entry and the reports, and ignores other ids", async () => {
  events = [
    event({ percent: 24.6, downloaded_mb: 0.4921875, total_mb: 2.000001 }),
    event({ id: '7', percent: 99, status: 'Completed' }),
    event({ percent: 100, downloaded_mb: 2, total_mb: 2, status: 'Completed' }),
  ];
  const reports = await download();
  expect(reports).toEqual([
    { percent: 25, downloadSize: 0.5, totalSize: 2 },
    { percent: 100, downloadSize: 2, totalSize: 2 },
  ]);
  expect(readHistory()).toMatchObject([{ progress: 100, downloadedSize: 2, totalSize: 2, status: 'completed' }]);
});

it('counts a download without a length as 0 % until its completion', async () => {
  events = [event({ percent: null, downloaded_mb: 0.3, total_mb: 0 }), event({ percent: 100, downloaded_mb: 0, total_mb: 0, status: 'Completed' })];
  expect(await download()).toEqual([
    { percent: 0, downloadSize: 0.3, totalSize: 0 },
    { percent: 100, downloadSize: 0, totalSize: 0 },
  ]);
});

it.each<[string, unknown, DownloadHistoryEntry['status'], 'log' | 'warn' | 'error' | null, string | null]>([
  ['a completion', 'Completed', 'completed', 'log', 'Téléchargement 12 terminé'],
  ['a cancellation', 'Cancelled', 'cancelled', 'warn', 'Téléchargement 12 annulé'],
  ['a failure', { Failed: 'Upstream error: 404 Not Found' }, 'error', 'error', 'Téléchargement 12 échoué'],
  ['a running report', 'Downloading', 'downloading', null, null],
  ['an unknown status', 'Paused', 'downloading', null, null],
])('%s sets the status and says so in the console', async (_, status, expected, channel, line) => {
  const console_ = { log: vi.spyOn(console, 'log'), warn: vi.spyOn(console, 'warn'), error: vi.spyOn(console, 'error') };
  events = [event({ status })];
  await download();
  expect(readHistory()[0]?.status).toBe(expected);
  for (const [name, spy] of Object.entries(console_)) {
    if (name === channel) expect(spy.mock.calls[0]?.[0]).toBe(line);
    else expect(spy).not.toHaveBeenCalled();
  }
});

it('keeps an ended status when a later report says nothing new', () => {
  expect(statusAfter('error', 'Downloading')).toBe('error');
  expect(progressReportOf(event({ percent: Number.NaN, downloaded_mb: Number.POSITIVE_INFINITY }))).toEqual({
    percent: 0,
    downloadSize: 0,
    totalSize: 2,
  });
});

it('puts back an entry removed while its download ran, at the next report', async () => {
  host.dispose();
  host = installFakeHost({
    commands: {
      download_audio: () => {
        removeModelEntries(12);
        host.emit('download_progress', event({ percent: 60 }));
        return null;
      },
    },
  });
  await download();
  expect(readHistory()).toMatchObject([{ fileName: 'Le_Livre_Titre', progress: 60 }]);
});

it('stops listening when the transfer ends, and passes its failure on, by the event that names the status', async () => {
  failWith = 'Upstream error';
  vi.spyOn(console, 'error').mockImplementation(() => {});
  events = [event({ percent: 0, downloaded_mb: 0, total_mb: 0, status: { Failed: 'Upstream error: 404 Not Found' } })];
  await expect(download()).rejects.toBe('Upstream error: 404 Not Found');
  host.emit('download_progress', event({ percent: 70 }));
  expect(readHistory()).toMatchObject([{ progress: 0, status: 'error' }]);
});

// Broke: a failure told only by the rejection (a cut, a stall, a full disk) left the entry
// "downloading" for ever, with nothing to say why.
it.each<[string, DownloadProgressEvent['status'][], string, Pick<DownloadHistoryEntry, 'status' | 'progress' | 'failure'>]>([
  ['a failure event, by its status line', [{ Failed: 'Upstream error: 503 Service Unavailable' }], 'Upstream error', { status: 'error', progress: 50, failure: 'Upstream error: 503 Service Unavailable' }],
  ['a rejection alone, where the transfer stopped', ['Downloading'], 'Connection closed', { status: 'error', progress: 50, failure: 'Connection closed' }],
  ['a cancel, as no failure', ['Cancelled'], 'Download cancelled', { status: 'cancelled', progress: 50, failure: undefined }],
])('keeps why a download failed in its entry: %s', async (_, statuses, rejection, expected) => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  events = statuses.map((status) => event({ status }));
  failWith = rejection;
  await expect(download()).rejects.toBe(expected.status === 'error' ? expected.failure : rejection);
  expect(readHistory().map(({ status, progress, failure }) => ({ status, progress, failure }))).toEqual([expected]);
});

it('downloads an entry again to the same place, the failure of the try before gone', async () => {
  failWith = 'Connection closed';
  vi.spyOn(console, 'error').mockImplementation(() => {});
  await expect(download({ type: 'Others', fileName: 'tb3v21pdf', extension: 'pdf' })).rejects.toBe('Connection closed');
  const [failed] = readHistory();
  const firstCall = host.calls.find((call) => call.command === 'download_audio')?.args;

  failWith = null;
  events = [event({ percent: 100, status: 'Completed' })];
  // Written before documents kept their extension: the name tells it.
  await downloadEntryAgain({ ...failed!, extension: undefined });
  expect(host.calls.filter((call) => call.command === 'download_audio').map((call) => call.args)).toEqual([firstCall, firstCall]);
  expect(readHistory()).toEqual([{ ...failed, progress: 100, downloadedSize: 1, totalSize: 2, status: 'completed', failure: undefined }]);
});

it('keeps a hymn\'s album and a document\'s extension in its entry', async () => {
  await download({ type: 'Hymns', albumId: 3, fileName: 'grace', extension: 'pdf' });
  expect(readHistory()).toMatchObject([{ folder: 'Hymns', albumId: 3, extension: 'pdf' }]);
  expect(existsSync(join(host.root, 'downloads', 'Alvectobrenn/Hymns/pdf'))).toBe(true);
});
