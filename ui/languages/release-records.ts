/** The latest release of one database: `langue` is a locale code or "common"; other fields are kept as received. */
export interface ReleaseRecord {
  readonly langue: string;
  readonly updated_at?: string;
  readonly [field: string]: unknown;
}

// Local storage: the latest release list, the release installed per language, and the languages
// with a newer release not yet installed.
const AVAILABLE = 'languesAvailableUpdates';
const INSTALLED = 'languesLastUpdates';
const TO_UPDATE = 'totalLanguesToUpdate';

export function isReleaseRecord(value: unknown): value is ReleaseRecord {
  if (typeof value !== 'object' || value === null) return false;
  const { langue, updated_at } = value as Record<string, unknown>;
  return typeof langue === 'string' && (updated_at === undefined || updated_at === null || typeof updated_at === 'string');
}

// An absent key, or a value this program did not write, reads as an empty list.
function readList<T>(key: string, isItem: (item: unknown) => item is T): T[] {
  try {
    const stored: unknown = JSON.parse(localStorage.getItem(key) ?? '[]');
    return Array.isArray(stored) ? stored.filter(isItem) : [];
  } catch {
    return [];
  }
}

const writeList = (key: string, list: readonly unknown[]) => localStorage.setItem(key, JSON.stringify(list));
const isText = (item: unknown): item is string => typeof item === 'string';

type Dated = Pick<ReleaseRecord, 'updated_at'>;

// A date the parser cannot read counts as time 0, like a missing one.
const timeOf = (record: Dated | undefined) => (record?.updated_at ? Date.parse(record.updated_at) || 0 : 0);

export const availableReleases = () => readList(AVAILABLE, isReleaseRecord);
export const installedReleases = () => readList(INSTALLED, isReleaseRecord);
export const languagesToUpdate = () => readList(TO_UPDATE, isText);

/** Keeps the answer of a successful release check; the first one also stands for what is installed. */
export function storeCheckedReleases(releases: readonly ReleaseRecord[]) {
  writeList(AVAILABLE, releases);
  if (installedReleases().length === 0) writeList(INSTALLED, releases);
}

/** Whether `record`'s release is later than the one `installed` names (none counts as time 0). */
export function isLaterRelease(record: Dated, installed: Dated | undefined): boolean {
  return timeOf(record) > timeOf(installed);
}

/**
 * The newer release of `code` than the one installed, if the last check saw one; a language
 * found so joins the languages to update.
 */
export function newerRelease(code: string): ReleaseRecord | null {
  const available = availableReleases().find((record) => record.langue === code);
  if (!available) return null;
  const installed = installedReleases().find((record) => record.langue === code);
  if (!isLaterRelease(available, installed)) return null;
  const toUpdate = languagesToUpdate();
  if (!toUpdate.includes(code)) writeList(TO_UPDATE, [...toUpdate, code]);
  return available;
}

/** After an update of `record.langue` is in place: it is the installed release, nothing to update. */
export function recordInstalledRelease(record: ReleaseRecord) {
  const installed = installedReleases();
  const index = installed.findIndex((entry) => entry.langue === record.langue);
  writeList(INSTALLED, index === -1 ? [...installed, record] : installed.map((entry, at) => (at === index ? record : entry)));
  writeList(TO_UPDATE, languagesToUpdate().filter((code) => code !== record.langue));
}
