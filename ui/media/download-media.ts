import { progressReportOf, type ProgressListener } from '../data/download-progress';
import { invoke } from '../host/bridge';
import { failureOf, followHostDownload, reasonOf } from '../host/download-events';
import { isDocumentEntry, saveEntry, type DownloadHistoryEntry, type DownloadStatus } from './download-history';
import { absoluteMediaPath, buildMediaPath, mediaPlace, type MediaType } from './media-layout';

/** The host's rejection of a download stopped by `cancel_download`. */
export const DOWNLOAD_CANCELLED = 'Download cancelled';

/** The entry's status after an event: the end a report tells of, else as it was. */
export function statusAfter(current: DownloadStatus, status: unknown): DownloadStatus {
  if (status === 'Completed') return 'completed';
  if (status === 'Cancelled') return 'cancelled';
  if (failureOf(status) !== undefined) return 'error';
  return current;
}

function logEnd(id: string, status: unknown) {
  if (status === 'Completed') console.log(`Téléchargement ${id} terminé`);
  else if (status === 'Cancelled') console.warn(`Téléchargement ${id} annulé`);
  else {
    const failure = failureOf(status);
    if (failure !== undefined) console.error(`Téléchargement ${id} échoué`, failure);
  }
}

export interface MediaDownload {
  readonly code: string;
  readonly url: string;
  readonly type: MediaType;
  /** after the file-name rule */
  readonly fileName: string;
  readonly modelId: number;
  readonly onProgress: ProgressListener;
  readonly displayName?: string;
  readonly albumId?: number;
  readonly extension?: string;
}

/**
 * Downloads one file into the media tree through the host, recording it in the download history:
 * the entry is written before the transfer starts and again at every report of this download
 * (its id is the model id), even when the reader removed it meanwhile. Rejects with the host's
 * text: its failure event's when there was one, since that one names the status.
 */
export async function downloadMedia({
  code,
  url,
  type,
  fileName,
  modelId,
  onProgress,
  displayName = '',
  albumId,
  extension = 'mp3',
}: MediaDownload): Promise<void> {
  const fileFullPath = await absoluteMediaPath(await buildMediaPath(code, type, fileName, extension));
  const id = String(modelId);
  // A new try starts clean: no failure of the one before.
  let entry: DownloadHistoryEntry = {
    fileName,
    fileOriginalName: displayName,
    url,
    lng: code,
    folder: type,
    progress: 0,
    downloadedSize: 0,
    totalSize: 0,
    status: 'downloading',
    modelId,
    albumId,
    extension,
  };
  saveEntry(entry);
  let failure: string | undefined;
  try {
    await followHostDownload('download_audio', { id, url, fileFullPath }, (event) => {
      const report = progressReportOf(event);
      // The failure event names the status ("Upstream error: 503 Service Unavailable"), the
      // rejection that follows only "Upstream error".
      failure = failureOf(event.status) ?? failure;
      entry = {
        ...entry,
        progress: report.percent,
        downloadedSize: report.downloadSize,
        totalSize: report.totalSize,
        status: statusAfter(entry.status, event.status),
        failure,
      };
      onProgress(report);
      logEnd(id, event.status);
      saveEntry(entry);
    });
  } catch (error) {
    // Most failures come only as the rejection, with no event: the entry must not stay "downloading".
    const reason = failure ?? reasonOf(error);
    if (entry.status !== 'cancelled' && reason !== DOWNLOAD_CANCELLED) saveEntry({ ...entry, status: 'error', failure: reason });
    throw failure ?? error;
  }
}

/**
 * Downloads a history entry's file again, from its address to its place; the host goes on from
 * the bytes it kept of the try before.
 */
export function downloadEntryAgain(entry: DownloadHistoryEntry, onProgress: ProgressListener = () => {}): Promise<void> {
  return downloadMedia({
    code: entry.lng,
    url: entry.url,
    type: entry.folder,
    fileName: entry.fileName,
    modelId: entry.modelId,
    onProgress,
    displayName: entry.fileOriginalName,
    albumId: entry.albumId,
    extension: entryExtension(entry),
  });
}

// Entries written before the extension was kept tell a document by its name.
const entryExtension = (entry: DownloadHistoryEntry) => entry.extension ?? (isDocumentEntry(entry) ? 'pdf' : 'mp3');

// What the host keeps beside a file whose download failed, for the next try to go on from.
const KEPT_SUFFIXES = ['.part', '.part.json'];

/**
 * Removes what the host kept of a failed download once the reader forgets its entry: nothing will
 * take it up again. A running download is cancelled instead, which removes its own.
 */
export async function forgetKeptBytes(entry: DownloadHistoryEntry): Promise<void> {
  if (entry.status !== 'error') return;
  let path: string;
  try {
    path = mediaPlace(entry.lng, entry.folder, entry.fileName, entryExtension(entry)).path;
  } catch {
    return; // a stored entry that names no place has nothing kept
  }
  // Most failures keep nothing (an error status before the body, a web page): absent is fine.
  await Promise.all(KEPT_SUFFIXES.map((suffix) => invoke('fs|remove', { path: `${path}${suffix}`, baseDir: 'Download' }).catch(() => undefined)));
}

/** Stops the running download of an item; the host's answer is only logged. */
export async function cancelDownload(modelId: number): Promise<void> {
  try {
    console.log('cancel_download', modelId, await invoke<boolean>('cancel_download', { id: String(modelId) }));
  } catch (error) {
    console.error('cancel_download', modelId, error);
  }
}
