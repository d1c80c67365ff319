import type { DownloadProgressEvent } from '../host/download-events';

// How far a download is: percent of the bytes, and megabytes received and in all.
export interface DownloadProgressReport {
  readonly percent: number;
  readonly downloadSize: number;
  readonly totalSize: number;
}

export type ProgressListener = (progress: DownloadProgressReport) => void;

const finite = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) ? value : 0);
const oneDecimal = (value: number) => Math.round(value * 10) / 10;

/** The report of one host event: percent rounded (no length counts as 0), megabytes to one decimal. */
export function progressReportOf(event: DownloadProgressEvent): DownloadProgressReport {
  return {
    percent: Math.round(finite(event.percent)),
    downloadSize: oneDecimal(finite(event.downloaded_mb)),
    totalSize: oneDecimal(finite(event.total_mb)),
  };
}
