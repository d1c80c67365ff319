import type { Row } from '../../data/sql';

// Field rules of the content records. A row that breaks one fails the whole load: a sermon is
// never shown half-right. `owner` names the row in the message ("Sermon 105", "Verse 276").

export function requiredInteger(row: Row, key: string, owner: string): number {
  const value = row[key];
  if (typeof value !== 'number' || !Number.isInteger(value)) throw new Error(`${owner}: ${key} must be an integer.`);
  return value;
}

export function requiredText(row: Row, key: string, owner: string): string {
  const value = row[key];
  if (typeof value !== 'string') throw new Error(`${owner}: ${key} must be text.`);
  return value;
}

/** Text, or null when the field is null or absent. */
export function optionalText(row: Row, key: string, owner: string): string | null {
  const value = row[key] ?? null;
  if (value !== null && typeof value !== 'string') throw new Error(`${owner}: ${key} must be text or null.`);
  return value;
}
