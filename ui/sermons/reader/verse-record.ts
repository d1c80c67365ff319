import type { Row } from '../../data/sql';
import { parseVerseLinks, type VerseLink } from '../../data/verse-links';
import { hasVerseNumber, parseCitations, type Citation } from './citations';

// Field rules of a verse row. A row that breaks one fails the whole sermon: it is never shown
// half-right. `owner` names the row in the message ("Verse 276").

function requiredInteger(row: Row, key: string, owner: string): number {
  const value = row[key];
  if (typeof value !== 'number' || !Number.isInteger(value)) throw new Error(`${owner}: ${key} must be an integer.`);
  return value;
}

function requiredText(row: Row, key: string, owner: string): string {
  const value = row[key];
  if (typeof value !== 'string') throw new Error(`${owner}: ${key} must be text.`);
  return value;
}

/** Text, or null when the field is null or absent. */
function optionalText(row: Row, key: string, owner: string): string | null {
  const value = row[key] ?? null;
  if (value !== null && typeof value !== 'string') throw new Error(`${owner}: ${key} must be text or null.`);
  return value;
}

export interface VerseConcordances {
  /** the verse's id */
  readonly id: number;
  readonly num_pred: number;
  readonly num_verset: number;
  readonly concordance: readonly Citation[];
}

export interface Verse {
  readonly id: number;
  readonly sermon_id: number;
  readonly number: number;
  /** HTML fragment; newlines mark line breaks */
  readonly content: string;
  readonly title: string | null;
  readonly info: string | null;
  readonly link_at_content: string | null;
  readonly url_content: string | null;
  /** the raw citation texts of the verse, joined by a space */
  readonly concordance: string | null;
  readonly concordances: VerseConcordances | null;
  readonly verse_links: readonly VerseLink[] | null;
}

/** One verse as the join returns it, with the concordance rows that came with it. */
export interface MergedVerseRow {
  readonly row: Row;
  readonly concordanceRows: readonly Row[];
}

const hasConcordance = (row: Row) => row.concordance !== null && row.concordance !== undefined && row.concordance !== '';

// The join repeats a verse once per concordance row: one entry per verse id, in the order the
// verses first come, with its concordance rows in theirs.
export function mergeVerseRows(rows: readonly Row[]): MergedVerseRow[] {
  const byId = new Map<unknown, { row: Row; concordanceRows: Row[] }>();
  for (const row of rows) {
    const merged = byId.get(row.id) ?? { row, concordanceRows: [] };
    byId.set(row.id, merged);
    if (hasConcordance(row)) merged.concordanceRows.push(row);
  }
  return [...byId.values()];
}

// Each row's text is read on its own, so a citation never spans two rows.
function concordancesOf(id: number, rows: readonly Row[], owner: string): VerseConcordances | null {
  const [first] = rows;
  if (!first) return null;
  const citations = rows.flatMap((row) => parseCitations(requiredText(row, 'concordance', owner)));
  const unreadable = citations.find((citation) => !hasVerseNumber(citation));
  if (unreadable) throw new Error(`${owner}: the citation ${unreadable.label} names no verse.`);
  return {
    id,
    num_pred: requiredInteger(first, 'num_pred', owner),
    num_verset: requiredInteger(first, 'num_verset', owner),
    concordance: citations.filter(hasVerseNumber),
  };
}

export function toVerse({ row, concordanceRows }: MergedVerseRow): Verse {
  const owner = `Verse ${JSON.stringify(row.id)}`;
  const id = requiredInteger(row, 'id', owner);
  let links: VerseLink[] | null;
  try {
    links = parseVerseLinks(row.verse_links ?? null);
  } catch (error) {
    throw new Error(`${owner}: ${error instanceof Error ? error.message : String(error)}`, { cause: error });
  }
  return {
    id,
    sermon_id: requiredInteger(row, 'sermon_id', owner),
    number: requiredInteger(row, 'number', owner),
    content: requiredText(row, 'content', owner),
    title: optionalText(row, 'title', owner),
    info: optionalText(row, 'info', owner),
    link_at_content: optionalText(row, 'link_at_content', owner),
    url_content: optionalText(row, 'url_content', owner),
    concordance: concordanceRows.length > 0 ? concordanceRows.map((entry) => entry.concordance).join(' ') : null,
    concordances: concordancesOf(id, concordanceRows, owner),
    verse_links: links,
  };
}
