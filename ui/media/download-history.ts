import type { MediaType } from './media-layout';

export type DownloadStatus = 'downloading' | 'completed' | 'error' | 'cancelled';

/** One download the reader started, as kept in local storage under "download_history". */
export interface DownloadHistoryEntry {
  /** the file's base name, after the file-name rule, without extension */
  readonly fileName: string;
  /** the name shown to the reader and to the player; "" when none was given */
  readonly fileOriginalName: string;
  readonly url: string;
  /** the content language's locale code when the download started */
  readonly lng: string;
  readonly folder: MediaType;
  /** last percent reported, rounded */
  readonly progress: number;
  /** megabytes, one decimal */
  readonly downloadedSize: number;
  readonly totalSize: number;
  readonly status: DownloadStatus;
  /** the sermon's id for its recording and every file of its verses; the song's id for a hymn */
  readonly modelId: number;
  readonly albumId?: number;
  /** the file's extension; entries written before it was kept lack it */
  readonly extension?: string;
  /** why the download failed, as the host said it; only on entries with the status "error" */
  readonly failure?: string;
}

export const HISTORY_KEY = 'download_history';

const MEDIA_TYPES = new Set<unknown>(['Sermons', 'Hymns', 'Others']);

function isEntry(value: unknown): value is DownloadHistoryEntry {
  if (typeof value !== 'object' || value === null) return false;
  const entry = value as Record<string, unknown>;
  return (
    typeof entry.fileName === 'string' &&
    typeof entry.fileOriginalName === 'string' &&
    typeof entry.url === 'string' &&
    typeof entry.lng === 'string' &&
    MEDIA_TYPES.has(entry.folder) &&
    typeof entry.progress === 'number' &&
    typeof entry.downloadedSize === 'number' &&
    typeof entry.totalSize === 'number' &&
    typeof entry.status === 'string' &&
    typeof entry.modelId === 'number' &&
    (entry.failure === undefined || typeof entry.failure === 'string')
  );
}

/** The stored list; an absent key, or a value that is not a list of entries, reads as empty. */
export function readHistory(): DownloadHistoryEntry[] {
  let stored: unknown;
  try {
    stored = JSON.parse(localStorage.getItem(HISTORY_KEY) ?? '[]');
  } catch {
    return [];
  }
  return Array.isArray(stored) ? stored.filter(isEntry) : [];
}

export function writeHistory(history: readonly DownloadHistoryEntry[]): void {
  localStorage.setItem(HISTORY_KEY, JSON.stringify(history));
}

export function removeHistory(): void {
  localStorage.removeItem(HISTORY_KEY);
}

const sameFile = (a: DownloadHistoryEntry, b: DownloadHistoryEntry) => a.fileName === b.fileName && a.folder === b.folder;

/** An entry is its file (`fileName` in its `folder`): a new one replaces the old in its place, else comes last. */
export function withEntry(history: readonly DownloadHistoryEntry[], entry: DownloadHistoryEntry): DownloadHistoryEntry[] {
  const at = history.findIndex((existing) => sameFile(existing, entry));
  return at < 0 ? [...history, entry] : history.map((existing, index) => (index === at ? entry : existing));
}

/** Without the entries of one item: a sermon's recording and the files of its verses go together. */
export function withoutModel(history: readonly DownloadHistoryEntry[], modelId: number): DownloadHistoryEntry[] {
  return history.filter((entry) => entry.modelId !== modelId);
}

/**
 * The entry one place after (or before) the first entry of `modelId`, held within the list: the
 * last entry is its own next, the first its own previous. None when the id is not in the list.
 */
export function adjacentEntry(
  history: readonly DownloadHistoryEntry[],
  modelId: number,
  direction: 'next' | 'previous',
): DownloadHistoryEntry | undefined {
  const at = history.findIndex((entry) => entry.modelId === modelId);
  if (at < 0) return undefined;
  const to = direction === 'next' ? Math.min(at + 1, history.length - 1) : Math.max(at - 1, 0);
  return history[to];
}

/** Writes one entry into the stored list, read just before: the list has no lock. */
export function saveEntry(entry: DownloadHistoryEntry): void {
  writeHistory(withEntry(readHistory(), entry));
}

export function removeModelEntries(modelId: number): void {
  writeHistory(withoutModel(readHistory(), modelId));
}

/** A document is opened, anything else played. Older entries only tell it by their name's end. */
export function isDocumentEntry(entry: DownloadHistoryEntry): boolean {
  return entry.extension === undefined ? entry.fileName.endsWith('pdf') : entry.extension.toLowerCase() === 'pdf';
}
