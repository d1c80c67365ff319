import { storedLanguageKey } from '../i18n/language-provider';
import { availableReleasesKey, installedReleasesKey, languagesToUpdateKey } from '../languages/release-records';
import { downloadHistoryKey } from '../media/download-history';
import { notificationsKey } from '../notifications/notification-store';
import { repairStored, type AnyStoredKey } from '../storage/stored-key';
import { themeKey } from './theme';

/** Every key the interface keeps in local storage. */
export const STORED_KEYS: readonly AnyStoredKey[] = [
  themeKey,
  storedLanguageKey,
  downloadHistoryKey,
  notificationsKey,
  availableReleasesKey,
  installedReleasesKey,
  languagesToUpdateKey,
];

/**
 * Puts every stored key right before anything reads it: a damaged key loses what is not usable,
 * or goes, and the interface starts as if it held only the rest. Only the console is told.
 */
export function repairStoredState(): void {
  for (const key of STORED_KEYS) {
    const repair = repairStored(key);
    if (repair === 'repaired') console.warn(`Stored "${key.name}" was damaged: its usable part is kept.`);
    if (repair === 'dropped') console.warn(`Stored "${key.name}" was damaged and has been removed.`);
  }
}
