import Database from 'better-sqlite3';
import { statSync } from 'node:fs';
import { isAbsolute } from 'node:path';
import type { Args, Handler } from './fake-files';

type Connection = Database.Database;

interface LoadedDatabase {
  readonly path: string;
  identity: string;
  connection: Connection | null;
}

// Which file a path names now: a rename over it or a delete and re-create gives another one.
function identityOf(path: string): string | null {
  try {
    const { dev, ino } = statSync(path);
    return `${dev}:${ino}`;
  } catch {
    return null;
  }
}

function message(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

// Booleans go in as 1/0 and blobs come out as base64 text, as through the host.
function bindable(values: unknown, query: string): unknown[] {
  if (values === undefined || values === null) return [];
  if (!Array.isArray(values)) throw `values of ${query} must be an array`;
  return values.map((value, index) => {
    if (typeof value === 'boolean') return value ? 1 : 0;
    if (typeof value === 'object' && value !== null)
      throw `the value at position ${index + 1} is ${Array.isArray(value) ? 'an array' : 'an object'}; only null, booleans, numbers and text can be bound`;
    return value;
  });
}

function plainRow(row: Record<string, unknown>): Record<string, unknown> {
  return Object.fromEntries(
    Object.entries(row).map(([key, value]) => [key, Buffer.isBuffer(value) ? value.toString('base64') : value]),
  );
}

// The sql facility and fetch_blob on better-sqlite3. Like the host it never creates a missing
// file, and a connection is opened again when another file took the path's place.
export function sqlCommands(): { commands: Record<string, Handler>; closeAll(): void } {
  const loaded = new Map<string, LoadedDatabase>();

  const current = (entry: LoadedDatabase): Connection => {
    const identity = identityOf(entry.path);
    if (identity === null) {
      entry.connection?.close();
      entry.connection = null;
      throw `database file ${entry.path} does not exist`;
    }
    if (!entry.connection || identity !== entry.identity) {
      entry.connection?.close();
      entry.connection = null;
      try {
        entry.connection = new Database(entry.path, { fileMustExist: true });
      } catch (error) {
        throw `cannot open database file ${entry.path}: ${message(error)}`;
      }
      entry.identity = identity;
    }
    return entry.connection;
  };

  const load = (args: Args) => {
    const db = String(args.db);
    const existing = loaded.get(db);
    if (existing) {
      current(existing);
      return db;
    }
    const path = db.startsWith('sqlite:') ? db.slice('sqlite:'.length) : '';
    if (!isAbsolute(path)) throw `database \`${db}\` must be written sqlite:<absolute path>`;
    const entry: LoadedDatabase = { path, identity: '', connection: null };
    current(entry);
    loaded.set(db, entry);
    return db;
  };

  const select = (args: Args) => {
    const entry = loaded.get(String(args.db));
    if (!entry) throw `database ${String(args.db)} is not loaded`;
    const query = String(args.query);
    try {
      const statement = current(entry).prepare(query);
      const values = bindable(args.values, query);
      if (!statement.reader) {
        statement.run(values);
        return [];
      }
      return (statement.all(values) as Record<string, unknown>[]).map(plainRow);
    } catch (error) {
      throw message(error);
    }
  };

  const fetchBlob = (args: Args) => {
    let connection: Connection;
    try {
      connection = new Database(String(args.dbPath), { fileMustExist: true });
    } catch (error) {
      throw message(error);
    }
    try {
      const row = connection.prepare('SELECT file FROM image_sermons WHERE name = ?').get(String(args.name)) as
        | { file: unknown }
        | undefined;
      if (!row) throw 'Query returned no rows';
      if (!Buffer.isBuffer(row.file)) throw 'column `file` does not hold a blob';
      return Array.from(row.file);
    } catch (error) {
      throw message(error);
    } finally {
      connection.close();
    }
  };

  return {
    commands: { 'sql|load': load, 'sql|select': select, fetch_blob: fetchBlob },
    closeAll: () => {
      for (const entry of loaded.values()) entry.connection?.close();
      loaded.clear();
    },
  };
}
