import { hostSettings } from '../host/settings';
import { idOf, isMarked, mergeRecords, notificationRecord, readNotifications, writeNotifications, type NotificationRecord } from './notification-store';

/**
 * The messages query, form-encoded in the server's order: the installed languages and "common",
 * the ids of the messages marked here (so their later copies are not sent), then the filters.
 */
export function messagesQuery(installedCodes: readonly string[], stored: readonly NotificationRecord[]): string {
  const query = new URLSearchParams();
  for (const code of [...installedCodes, 'common']) query.append('langs[]', code);
  for (const record of stored.filter(isMarked)) query.append('ids_not_in[]', idOf(record));
  query.append('type', 'server');
  query.append('is_active', 'true');
  query.append('per_page', '1000');
  return query.toString();
}

// The answer is outside data: only records with an id are taken, each as storage keeps it.
function receivedRecords(answer: unknown): NotificationRecord[] {
  const data = typeof answer === 'object' && answer !== null ? (answer as { data?: unknown }).data : undefined;
  if (!Array.isArray(data)) throw new Error('The messages answer holds no list of records.');
  return data.flatMap((item) => notificationRecord(item) ?? []);
}

/**
 * Asks the content API for the messages of the installed languages and stores them with the
 * reader's. Never rejects: a failure is logged and the stored list stays as it was.
 */
export async function fetchNotifications(installedCodes: readonly string[]): Promise<void> {
  try {
    const query = messagesQuery(installedCodes, readNotifications());
    const response = await fetch(`${hostSettings().contentApiBase}/auth/messages?${query}`, { credentials: 'omit' });
    if (!response.ok) throw new Error(`HTTP error ${response.status}`);
    const received = receivedRecords(await response.json());
    // Read again: the reader may have marked a message while the answer was on its way.
    writeNotifications(mergeRecords(readNotifications(), received));
  } catch (error) {
    console.error('Erreur lors du chargement des notifications :', error);
  }
}
