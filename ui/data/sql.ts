import { invoke } from '../host/bridge';

// What the SQL facility hands back from `sql|load` and takes for every statement: "sqlite:<abs path>".
export type DatabaseHandle = string;

// Values a positional "?" can take; the facility keeps SQLite's types in the rows it returns.
export type SqlValue = string | number | boolean | null;

export type Row = Record<string, unknown>;

export function selectRows<T = Row>(
  db: DatabaseHandle,
  query: string,
  values: readonly SqlValue[] = [],
): Promise<T[]> {
  return invoke<T[]>('sql|select', { db, query, values });
}

// " WHERE a AND b", or nothing for no clauses: the one form both statements of a list take.
export function whereSuffix(clauses: readonly string[]): string {
  return clauses.length > 0 ? ` WHERE ${clauses.join(' AND ')}` : '';
}

// Table and column names are written into statements, so they must be plain names, never text
// that could carry SQL of its own.
const IDENTIFIER = /^[A-Za-z_][A-Za-z0-9_]*$/;

export function assertIdentifier(name: string): string {
  if (!IDENTIFIER.test(name)) throw new Error(`Not a table or column name: ${JSON.stringify(name)}`);
  return name;
}
