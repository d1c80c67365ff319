import { isObject, isText, jsonKey, listOf, numberWithin, readStored, removeStored, writeStored } from '../storage/stored-key';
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
const STATUSES = new Set<unknown>(['downloading', 'completed', 'error', 'cancelled']);
const NAME_LENGTH = 1024;
const ADDRESS_LENGTH = 8192;
const FAILURE_LENGTH = 2048;

/**
 * The stored entry as far as it is usable: one without its file (`fileName`, `folder`) or its item
 * (`modelId`) is dropped; a field of the wrong type or out of range reads as its neutral value.
 */
function historyEntry(value: unknown): DownloadHistoryEntry | undefined {
  if (!isObject(value)) return undefined;
  const { fileName, folder, modelId, albumId, extension } = value;
  if (!isText(fileName, NAME_LENGTH) || !MEDIA_TYPES.has(folder) || !Number.isSafeInteger(modelId)) return undefined;
  const textOr = (field: unknown, maxLength: number) => (isText(field, maxLength) ? field : '');
  return {
    fileName,
    fileOriginalName: textOr(value.fileOriginalName, NAME_LENGTH),
    url: textOr(value.url, ADDRESS_LENGTH),
    lng: textOr(value.lng, 16),
    folder: folder as MediaType,
    progress: Math.round(numberWithin(value.progress, 0, 100, 0)),
    downloadedSize: numberWithin(value.downloadedSize, 0, Number.MAX_SAFE_INTEGER, 0),
    totalSize: numberWithin(value.totalSize, 0, Number.MAX_SAFE_INTEGER, 0),
    // A status this program does not write: the download's end is unknown.
    status: STATUSES.has(value.status) ? (value.status as DownloadStatus) : 'error',
    modelId: modelId as number,
    ...(Number.isSafeInteger(albumId) && { albumId: albumId as number }),
    ...(isText(extension, 16) && /^[A-Za-z0-9]+$/.test(extension) && { extension }),
    ...(isText(value.failure, FAILURE_LENGTH) && { failure: value.failure }),
  };
}

/**
 * "download_history": the list in the order downloads started. Far more entries than a reader
 * makes keep the newest.
 */
export const downloadHistoryKey = jsonKey(
  HISTORY_KEY,
  listOf(historyEntry, { maxEntries: 5000, keep: 'last', maxEntryLength: 16_384 }),
);

/** The stored list; an absent key, or a value that is not a list of entries, reads as empty. */
export function readHistory(): DownloadHistoryEntry[] {
  return readStored(downloadHistoryKey, []);
}

export function writeHistory(history: readonly DownloadHistoryEntry[]): void {
  writeStored(downloadHistoryKey, [...history]);
}

export function removeHistory(): void {
  removeStored(downloadHistoryKey);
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
