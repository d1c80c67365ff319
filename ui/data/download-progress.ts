// How far a database download is: percent of the bytes, and megabytes received and in all.
export interface DownloadProgressReport {
  readonly percent: number;
  readonly downloadSize: number;
  readonly totalSize: number;
}

export type ProgressListener = (progress: DownloadProgressReport) => void;

const MEGABYTE = 1024 * 1024;

const megabytes = (bytes: number) => Math.round((bytes / MEGABYTE) * 10) / 10;

// 100 is kept for the moment the file is in place: listeners reload and record releases on it,
// and the last chunk still has to pass the checks before it becomes the database.
export function progressOf(received: number, total: number): DownloadProgressReport {
  const percent = total > 0 ? Math.min(99, Math.round((received / total) * 100)) : 0;
  return { percent, downloadSize: megabytes(received), totalSize: megabytes(total) };
}

export function finishedProgress(total: number): DownloadProgressReport {
  return { percent: 100, downloadSize: megabytes(total), totalSize: megabytes(total) };
}
