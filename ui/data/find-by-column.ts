import type { ProgressListener } from './download-progress';
import { openDatabase } from './open-database';
import { assertIdentifier, selectRows, type DatabaseHandle, type Row, type SqlValue } from './sql';

export interface WherePair {
  readonly column: string;
  readonly value: SqlValue;
}

export type RelationType = 'BelongsTo' | 'HasOne' | 'HasMany';

export interface RelationSpec {
  readonly table: string;
  readonly type: RelationType;
}

// A sermon's verses, each with the concordances of its verse number. No ORDER BY: the reader
// takes the storage order as the verse order.
const SERMON_VERSES = `
  SELECT verses.*, concordances.num_verset, concordances.num_pred, concordances.concordance
  FROM verses
  LEFT JOIN concordances
    ON verses.number = concordances.num_verset
    AND concordances.num_pred = ?
  WHERE verses.sermon_id = ?`;

// "brothers" → "brother", "cities" → "city".
export function singular(name: string): string {
  return name.endsWith('ies') ? `${name.slice(0, -3)}y` : name.slice(0, -1);
}

function relatedRows(db: DatabaseHandle, table: string, row: Row, relation: RelationSpec) {
  const value = (column: string) => row[column] as SqlValue;
  if (table === 'sermons') return selectRows(db, SERMON_VERSES, [value('number'), value('id')]);
  const related = assertIdentifier(relation.table);
  return relation.type === 'BelongsTo'
    ? selectRows(db, `SELECT * FROM ${related} WHERE id = ?`, [value(`${singular(related)}_id`)])
    : selectRows(db, `SELECT * FROM ${related} WHERE ${singular(table)}_id = ?`, [value('id')]);
}

function notFound(table: string, condition: string, values: readonly SqlValue[]): Error {
  let next = 0;
  const written = condition.replace(/\?/g, () => JSON.stringify(values[next++]));
  return new Error(`Model not found for ${table} with ${written}`);
}

// The newest row that matches, with the rows of each relation attached: BelongsTo and HasOne
// under the singular name as one row (or null), HasMany under the table's name as a list.
export async function findByColumn<T extends Row = Row>(
  table: string,
  code: string,
  isCommon: boolean,
  where: WherePair | readonly WherePair[],
  relations: readonly RelationSpec[] = [],
  onProgress?: ProgressListener,
): Promise<T> {
  const pairs: readonly WherePair[] = Array.isArray(where) ? where : [where];
  const condition = pairs.map((pair) => `${assertIdentifier(pair.column)} = ?`).join(' AND ');
  const values = pairs.map((pair) => pair.value);
  const query = `SELECT * FROM ${assertIdentifier(table)} WHERE ${condition} ORDER BY id DESC`;

  const db = await openDatabase(code, isCommon, onProgress);
  const [row] = await selectRows(db, query, values);
  if (!row) throw notFound(table, condition, values);

  for (const relation of relations) {
    const rows = await relatedRows(db, table, row, relation);
    if (relation.type === 'HasMany') row[relation.table] = rows;
    else row[singular(relation.table)] = rows[0] ?? null;
  }
  return row as T;
}
