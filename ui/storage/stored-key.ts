// What the interface keeps in local storage may come back damaged: a write cut short, an older or
// newer build, a hand edit, a script that once slipped into the page. Every key is read through
// its own reader, which keeps what is usable and never throws, and written through the same key.

/** One local-storage key: its name, and how its text reads and is written. */
export interface StoredKey<T> {
  readonly name: string;
  /** the usable part of the stored text, or undefined when nothing in it is */
  readonly read: (text: string) => T | undefined;
  readonly write: (value: T) => string;
}

/** Any key, whatever its value: what the repair at start and the removal need. */
export interface AnyStoredKey {
  readonly name: string;
  readonly read: (text: string) => unknown;
  readonly write: (value: never) => string;
}

/**
 * A key holding a JSON value: `read` makes the value from the parsed JSON, `toJson` the JSON from
 * the value when the two differ.
 */
export function jsonKey<T>(name: string, read: (value: unknown) => T | undefined, toJson: (value: T) => unknown = (value) => value): StoredKey<T> {
  return {
    name,
    read: (text) => {
      try {
        return read(JSON.parse(text));
      } catch {
        return undefined;
      }
    },
    write: (value) => JSON.stringify(toJson(value)),
  };
}

/** The text stored under `name`, null when there is none. */
export function storedText(name: string): string | null {
  try {
    return localStorage.getItem(name);
  } catch {
    // Storage refused to this document: as if nothing were stored.
    return null;
  }
}

/** The key's value in `text` (as stored, null when absent); `fallback` when there is nothing usable. */
export function valueOf<T>(key: Pick<StoredKey<T>, 'read'>, text: string | null, fallback: T): T {
  return (text === null ? undefined : key.read(text)) ?? fallback;
}

/** The key's value; `fallback` when it is absent or holds nothing usable. */
export function readStored<T>(key: Pick<StoredKey<T>, 'name' | 'read'>, fallback: T): T {
  return valueOf(key, storedText(key.name), fallback);
}

/**
 * Stores `value`. A write that storage refuses (full, or refused to this document) is logged and
 * dropped: the value still holds in memory for this run, and no reader's action fails for it.
 */
export function writeStored<T>(key: StoredKey<T>, value: T): void {
  try {
    localStorage.setItem(key.name, key.write(value));
  } catch (error) {
    console.warn(`Could not store "${key.name}":`, error);
  }
}

export function removeStored(key: AnyStoredKey): void {
  try {
    localStorage.removeItem(key.name);
  } catch (error) {
    console.warn(`Could not remove "${key.name}":`, error);
  }
}

export type Repair = 'absent' | 'kept' | 'repaired' | 'dropped';

/**
 * Puts the key right in storage: a value with nothing usable is removed, one with a usable part
 * is stored as that part. Run once at start, so that no later read pays for a damaged value.
 */
export function repairStored(key: AnyStoredKey): Repair {
  const text = storedText(key.name);
  if (text === null) return 'absent';
  const value = key.read(text);
  if (value === undefined) {
    removeStored(key);
    return 'dropped';
  }
  // The value is the one this key read.
  const repaired = key.write(value as never);
  if (repaired === text) return 'kept';
  try {
    localStorage.setItem(key.name, repaired);
  } catch (error) {
    console.warn(`Could not store "${key.name}":`, error);
  }
  return 'repaired';
}

// Guards for the fields of stored values.

export const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

/** Text of at most `maxLength` characters. */
export const isText = (value: unknown, maxLength: number): value is string => typeof value === 'string' && value.length <= maxLength;

/** A finite number held within [min, max]; anything else reads as `fallback`. */
export function numberWithin(value: unknown, min: number, max: number, fallback: number): number {
  return typeof value === 'number' && Number.isFinite(value) ? Math.min(max, Math.max(min, value)) : fallback;
}

export interface ListLimits {
  /** entries kept at most: the first ones, or the last ones when the newest come last */
  readonly maxEntries: number;
  readonly keep: 'first' | 'last';
  /** an entry longer than this, written as JSON, is dropped */
  readonly maxEntryLength: number;
}

/**
 * A JSON list of entries, each made usable by `entry` (or dropped), within `limits`. A value that
 * is not a list has nothing usable.
 */
export function listOf<T>(entry: (value: unknown) => T | undefined, limits: ListLimits) {
  return (value: unknown): T[] | undefined => {
    if (!Array.isArray(value)) return undefined;
    const entries: T[] = [];
    for (const item of value) {
      const usable = entry(item);
      if (usable !== undefined && JSON.stringify(usable).length <= limits.maxEntryLength) entries.push(usable);
      if (limits.keep === 'first' && entries.length === limits.maxEntries) break;
    }
    return limits.keep === 'first' ? entries.slice(0, limits.maxEntries) : entries.slice(-limits.maxEntries);
  };
}
