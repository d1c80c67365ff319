import { isLocaleCode } from '../i18n/locale-code';
import { isObject, isText, jsonKey, listOf, readStored, writeStored } from '../storage/stored-key';

/** The latest release of one database: `langue` is a locale code or "common"; other fields are kept as received. */
export interface ReleaseRecord {
  readonly langue: string;
  readonly updated_at?: string;
  readonly [field: string]: unknown;
}

export function isReleaseRecord(value: unknown): value is ReleaseRecord {
  if (!isObject(value)) return false;
  const { langue, updated_at } = value;
  return typeof langue === 'string' && (updated_at === undefined || updated_at === null || typeof updated_at === 'string');
}

const isDatabaseCode = (value: unknown): value is string => isText(value, 16) && (value === 'common' || isLocaleCode(value));

/** A stored release as far as it is usable: one naming no database is dropped, a date that is not text reads as none. */
function storedRelease(value: unknown): ReleaseRecord | undefined {
  if (!isObject(value) || !isDatabaseCode(value.langue)) return undefined;
  const record = { ...value };
  if (!(record.updated_at === undefined || record.updated_at === null || isText(record.updated_at, 64))) delete record.updated_at;
  return record as ReleaseRecord;
}

// Far more entries than there are languages are no record of them.
const LIMITS = { maxEntries: 1000, keep: 'first', maxEntryLength: 4096 } as const;
const releaseList = (name: string) => jsonKey(name, listOf(storedRelease, LIMITS));

// Local storage: the latest release list, the release installed per language, and the languages
// with a newer release not yet installed.
export const availableReleasesKey = releaseList('languesAvailableUpdates');
export const installedReleasesKey = releaseList('languesLastUpdates');
export const languagesToUpdateKey = jsonKey('totalLanguesToUpdate', (value) => {
  const codes = listOf((code) => (isText(code, 16) && isLocaleCode(code) ? code : undefined), LIMITS)(value);
  return codes && [...new Set(codes)];
});

type Dated = Pick<ReleaseRecord, 'updated_at'>;

// A date the parser cannot read counts as time 0, like a missing one.
const timeOf = (record: Dated | undefined) => (record?.updated_at ? Date.parse(record.updated_at) || 0 : 0);

export const availableReleases = () => readStored(availableReleasesKey, []);
export const installedReleases = () => readStored(installedReleasesKey, []);
export const languagesToUpdate = () => readStored(languagesToUpdateKey, []);

/** Keeps the answer of a successful release check; the first one also stands for what is installed. */
export function storeCheckedReleases(releases: readonly ReleaseRecord[]) {
  writeStored(availableReleasesKey, [...releases]);
  if (installedReleases().length === 0) writeStored(installedReleasesKey, [...releases]);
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
  if (!toUpdate.includes(code)) writeStored(languagesToUpdateKey, [...toUpdate, code]);
  return available;
}

/** After an update of `record.langue` is in place: it is the installed release, nothing to update. */
export function recordInstalledRelease(record: ReleaseRecord) {
  const installed = installedReleases();
  const index = installed.findIndex((entry) => entry.langue === record.langue);
  writeStored(installedReleasesKey, index === -1 ? [...installed, record] : installed.map((entry, at) => (at === index ? record : entry)));
  writeStored(languagesToUpdateKey, languagesToUpdate().filter((code) => code !== record.langue));
}
