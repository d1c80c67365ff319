import { invoke } from '../host/bridge';
import { failureOf, followHostDownload, reasonOf } from '../host/download-events';
import { absoluteDatabasePath, makeDatabaseFolder } from './app-data';
import { getDbInfo, type DbInfo } from './db-info';
import { progressReportOf, type DownloadProgressReport, type ProgressListener } from './download-progress';

/** A download that failed, with why: the host's text, or the page's own when it never got there. */
export interface DownloadFailed {
  readonly failed: string;
}

/** How a database download ended: only "installed" means the new file is in place. */
export type DownloadOutcome = 'installed' | 'cancelled' | DownloadFailed;

interface Participant {
  readonly onProgress?: ProgressListener;
  readonly isCancelled?: () => boolean;
}

interface SharedDownload {
  readonly participants: Participant[];
  readonly done: Promise<DownloadOutcome>;
}

// How often the cancel tests are asked while no event comes (a stalled server sends none).
const CANCEL_POLL_MS = 200;

// One download per database file at a time: whoever asks while it runs joins it.
const inFlight = new Map<string, SharedDownload>();

interface SignedAddress {
  readonly download_url?: unknown;
}

// The "t" parameter and no-store keep every cache out of the way.
async function signedFileAddress(address: string): Promise<string> {
  const response = await fetch(`${address}?t=${Date.now()}`, { cache: 'no-store' });
  if (!response.ok || !response.body) throw new Error('Failed to fetch signed url.');
  const { download_url } = (await response.json()) as SignedAddress;
  if (typeof download_url !== 'string') throw new Error('The answer carries no download_url.');
  return download_url;
}

// The host streams the file beside the database, checks it and renames it over the database in
// one step; the page follows its events and tells it to stop once nobody wants the file.
async function download(address: string, info: DbInfo, participants: readonly Participant[]): Promise<DownloadOutcome> {
  // A page that needs the file keeps it coming even when a dialog's reader cancels.
  const nobodyWantsIt = () => participants.every((each) => each.isCancelled?.() === true);
  const report = (progress: DownloadProgressReport) => participants.forEach((each) => each.onProgress?.(progress));
  let cancelSent = false;
  let told: string | undefined;
  const cancelled = (): DownloadOutcome => {
    console.warn('Download cancelled by user.');
    return 'cancelled';
  };
  try {
    await makeDatabaseFolder(info);
    const url = await signedFileAddress(address);
    if (nobodyWantsIt()) return cancelled();
    const dbPath = await absoluteDatabasePath(info);
    const id = `database:${dbPath}`;
    const cancelWhenNobodyWantsIt = () => {
      if (cancelSent || !nobodyWantsIt()) return;
      cancelSent = true;
      invoke('cancel_download', { id }).catch((error: unknown) => console.error('cancel_download', id, error));
    };
    let totalSize = 0;
    const timer = window.setInterval(cancelWhenNobodyWantsIt, CANCEL_POLL_MS);
    try {
      await followHostDownload('download_database', { id, url, dbPath }, (event) => {
        cancelWhenNobodyWantsIt();
        // The host's failure event names the status ("Upstream error: 503 Service Unavailable"),
        // its rejection only "Upstream error".
        told = failureOf(event.status) ?? told;
        // The end is told by the host's answer; 100 is kept for it, when the file is in place.
        if (event.status !== 'Downloading') return;
        const progress = progressReportOf(event);
        totalSize = progress.totalSize;
        report({ ...progress, percent: Math.min(99, progress.percent) });
      });
    } finally {
      window.clearInterval(timer);
    }
    report({ percent: 100, downloadSize: totalSize, totalSize });
    return 'installed';
  } catch (error) {
    if (cancelSent) return cancelled();
    console.error(error);
    return { failed: told ?? reasonOf(error) };
  }
}

/**
 * Downloads a database file from its download address ("<base>/<code>/download-url") over the
 * one at its place. Never rejects: failures are logged, and the outcome says how it ended; a
 * progress of 100 is reported once the file is in place.
 */
export async function downloadDatabase(
  address: string,
  code: string,
  isCommon = false,
  onProgress?: ProgressListener,
  isCancelled?: () => boolean,
): Promise<DownloadOutcome> {
  let info: DbInfo;
  try {
    info = await getDbInfo(code, isCommon);
  } catch (error) {
    console.error(error);
    return { failed: reasonOf(error) };
  }
  const participant = { onProgress, isCancelled };
  const running = inFlight.get(info.dbpath);
  if (running) {
    running.participants.push(participant);
    return running.done;
  }
  const participants = [participant];
  const done = download(address, info, participants).finally(() => inFlight.delete(info.dbpath));
  inFlight.set(info.dbpath, { participants, done });
  return done;
}
