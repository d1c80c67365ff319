// One row of `sermons` as the list and the reader use it. Rows come from a database file that
// was downloaded, so each is checked before it reaches the screen: a broken row fails the load.
export interface SermonRecord {
  readonly id: number;
  readonly number: number;
  readonly chapter: string;
  readonly title: string;
  readonly sub_title?: string | null;
  /** in list rows, the number of the sermon's verse 1 when it exists */
  readonly verse_number?: number | string | null;
  readonly audio?: string | null;
  readonly audio_name?: string | null;
  readonly video?: string | null;
  readonly time?: string | null;
  readonly cover?: string | null;
  readonly cover_picture?: string | null;
  readonly cover_url?: string | null;
  readonly similar_sermon?: string | null;
  readonly publication_date?: string | null;
  readonly pdf?: string | null;
  readonly epub?: string | null;
  readonly legende?: string | null;
  /** filled by the reader only */
  readonly verses?: readonly Readonly<Record<string, unknown>>[] | null;
}

type Rule = 'integer' | 'text' | 'text or nothing' | 'integer, text or nothing' | 'list or nothing';

const RULES: Readonly<Record<string, Rule>> = {
  id: 'integer',
  number: 'integer',
  chapter: 'text',
  title: 'text',
  sub_title: 'text or nothing',
  verse_number: 'integer, text or nothing',
  audio: 'text or nothing',
  audio_name: 'text or nothing',
  video: 'text or nothing',
  time: 'text or nothing',
  cover: 'text or nothing',
  cover_picture: 'text or nothing',
  cover_url: 'text or nothing',
  similar_sermon: 'text or nothing',
  publication_date: 'text or nothing',
  pdf: 'text or nothing',
  epub: 'text or nothing',
  legende: 'text or nothing',
  verses: 'list or nothing',
};

const isNothing = (value: unknown) => value === null || value === undefined;
const isText = (value: unknown) => typeof value === 'string';
const isInteger = (value: unknown) => Number.isInteger(value);
const isRecord = (value: unknown) => typeof value === 'object' && value !== null && !Array.isArray(value);

function fits(rule: Rule, value: unknown): boolean {
  switch (rule) {
    case 'integer':
      return isInteger(value);
    case 'text':
      return isText(value);
    case 'text or nothing':
      return isNothing(value) || isText(value);
    case 'integer, text or nothing':
      return isNothing(value) || isText(value) || isInteger(value);
    case 'list or nothing':
      return isNothing(value) || (Array.isArray(value) && value.every(isRecord));
  }
}

/** Passes a conforming row through; anything else throws, naming the first field at fault. */
export function checkSermonRecord(row: unknown): SermonRecord {
  if (!isRecord(row)) throw new Error(`Invalid sermon record: ${JSON.stringify(row)} is not a row`);
  const fields = row as Record<string, unknown>;
  for (const [field, rule] of Object.entries(RULES)) {
    const value = fields[field];
    if (!fits(rule, value)) {
      throw new Error(
        `Invalid sermon record ${JSON.stringify(fields.id ?? null)}: ${field} must be ${rule}, not ${JSON.stringify(value) ?? 'absent'}`,
      );
    }
  }
  return fields as unknown as SermonRecord;
}

/** The verse a sermon opens at: its verse 1 when known, else its first loaded verse, else none. */
export function firstVerseNumber(sermon: SermonRecord): string {
  const first = sermon.verse_number ?? sermon.verses?.[0]?.number;
  return typeof first === 'number' || typeof first === 'string' ? String(first) : '';
}
