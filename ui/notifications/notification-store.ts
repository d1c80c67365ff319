// The reader's notifications, kept in local storage with the reader's own marks (read, deleted).
// Nothing goes back to the server: the marks only serve to leave those messages out of the next
// fetch. Every write tells the subscribers, so the bell shows a fetch as soon as it is stored.
import { useMemo, useSyncExternalStore } from 'react';
import { isObject, isText, jsonKey, listOf, readStored, storedText, valueOf, writeStored } from '../storage/stored-key';

/** One message as the server sent it, plus the marks set here. */
export interface NotificationRecord {
  readonly id: number | string;
  /** an HTML fragment from the server: never shown without sanitising */
  readonly content?: unknown;
  readonly url?: unknown;
  /** the interface translation code or codes of the audience */
  readonly web_translation?: unknown;
  readonly updated_at?: unknown;
  readonly read_at?: string | null;
  readonly deleted_at?: string | null;
  readonly [field: string]: unknown;
}

export const NOTIFICATIONS_KEY = 'NOTIFICATIONS';

/** A record's identity: 7 and "7" are the same message. */
export const idOf = (record: NotificationRecord): string => String(record.id);

const ID_LENGTH = 64;
const FIELD_LENGTH = 65_536;
const TEXT_FIELDS = ['content', 'url', 'web_translation', 'updated_at', 'read_at', 'deleted_at'];

/**
 * The record as far as it is usable, from the server or from storage: one without an id (a number,
 * or text) is dropped; a known field of the wrong type is left out, so it reads as absent. Other
 * fields are kept as they came.
 */
export function notificationRecord(value: unknown): NotificationRecord | undefined {
  if (!isObject(value)) return undefined;
  const { id } = value;
  if (!(typeof id === 'number' && Number.isFinite(id)) && !(isText(id, ID_LENGTH) && id !== '')) return undefined;
  const record: Record<string, unknown> = { ...value };
  for (const field of TEXT_FIELDS) {
    const text = record[field];
    if (text !== undefined && text !== null && !isText(text, FIELD_LENGTH)) delete record[field];
  }
  return record as NotificationRecord;
}

/** The time of a date-time text, or null when it does not parse as a date. */
export function dateTime(value: unknown): number | null {
  if (typeof value !== 'string' || value.trim() === '') return null;
  const time = Date.parse(value);
  return Number.isNaN(time) ? null : time;
}

/** A mark counts only when its text parses as a date. */
export const isRead = (record: NotificationRecord) => dateTime(record.read_at) !== null;
export const isDeleted = (record: NotificationRecord) => dateTime(record.deleted_at) !== null;
export const isUnread = (record: NotificationRecord) => !isRead(record) && !isDeleted(record);
export const isMarked = (record: NotificationRecord) => isRead(record) || isDeleted(record);

// The reading date, else the deletion date, else the message's own date.
function sortTime(record: NotificationRecord): number {
  return dateTime(record.read_at) ?? dateTime(record.deleted_at) ?? dateTime(record.updated_at) ?? Number.NEGATIVE_INFINITY;
}

/** Newest first; records of the same date keep their order. */
export function sortNewestFirst(records: readonly NotificationRecord[]): NotificationRecord[] {
  return records
    .map((record, index) => ({ record, index, time: sortTime(record) }))
    .sort((a, b) => b.time - a.time || a.index - b.index)
    .map(({ record }) => record);
}

/**
 * The stored records with the server's answer put in by id. A record the reader has marked is
 * kept as stored: the fetch does not ask for it, and a server that sends it anyway does not undo
 * the reader's marks.
 */
export function mergeRecords(stored: readonly NotificationRecord[], received: readonly NotificationRecord[]): NotificationRecord[] {
  const byId = new Map(stored.map((record) => [idOf(record), record]));
  for (const record of received) {
    const kept = byId.get(idOf(record));
    if (!kept || !isMarked(kept)) byId.set(idOf(record), record);
  }
  return sortNewestFirst([...byId.values()]);
}

/**
 * "NOTIFICATIONS": the list, newest first. Far more records than the server ever sends keep the
 * newest.
 */
export const notificationsKey = jsonKey(
  NOTIFICATIONS_KEY,
  listOf(notificationRecord, { maxEntries: 5000, keep: 'first', maxEntryLength: 4 * FIELD_LENGTH }),
);

/** The stored list; an absent key, or a value that is not a list, reads as empty. */
export function readNotifications(): NotificationRecord[] {
  return readStored(notificationsKey, []);
}

const subscribers = new Set<() => void>();

export function writeNotifications(records: readonly NotificationRecord[]): void {
  writeStored(notificationsKey, [...records]);
  subscribers.forEach((notify) => notify());
}

function subscribe(notify: () => void) {
  subscribers.add(notify);
  return () => void subscribers.delete(notify);
}

/** The stored list, read again whenever it is written. */
export function useStoredNotifications(): NotificationRecord[] {
  const text = useSyncExternalStore(subscribe, () => storedText(NOTIFICATIONS_KEY));
  return useMemo(() => valueOf(notificationsKey, text, []), [text]);
}

/** The records for the interface translation `code`: those whose audience names it, in any case. */
export function notificationsFor(records: readonly NotificationRecord[], code: string): NotificationRecord[] {
  const wanted = code.toLowerCase();
  return records.filter((record) => typeof record.web_translation === 'string' && record.web_translation.toLowerCase().includes(wanted));
}

// Each operation reads the stored list, changes it and stores it whole; nothing is ever removed.
function update(change: (record: NotificationRecord, now: string) => NotificationRecord) {
  const now = new Date().toISOString();
  writeNotifications(readNotifications().map((record) => change(record, now)));
}

export function markRead(id: NotificationRecord['id']): void {
  update((record, now) => (idOf(record) === String(id) && !isRead(record) ? { ...record, read_at: now } : record));
}

export function markAllRead(): void {
  update((record, now) => (isUnread(record) ? { ...record, read_at: now } : record));
}

export function deleteNotification(id: NotificationRecord['id']): void {
  update((record, now) => (idOf(record) === String(id) && !isDeleted(record) ? { ...record, deleted_at: now } : record));
}

export function deleteAllNotifications(): void {
  update((record, now) => (isDeleted(record) ? record : { ...record, deleted_at: now }));
}
