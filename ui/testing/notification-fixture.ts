import type { NotificationRecord } from '../notifications/notification-store';

/** A French message of 2025-01-01 without marks; `fields` change or add what a test needs. */
export function message(id: number | string, fields: Partial<NotificationRecord> = {}): NotificationRecord {
  return { id, content: `<p>Message ${id}</p>`, url: null, web_translation: 'fr', updated_at: '2025-01-01T10:00:00.000Z', ...fields };
}
