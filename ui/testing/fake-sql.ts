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

// A streamed select reads through a connection of its own: better-sqlite3 keeps a connection busy,
// refusing writes and closing, while one of its statements is being iterated.
interface OpenStream {
  readonly db: string;
  readonly connection: Connection;
  readonly rows: IterableIterator<unknown>;
  // The verse search's stream holds each hit's id, not a row.
  readonly ids: boolean;
}

const MAX_OPEN_STREAMS = 16;
const MAX_HIT_ROWS_ASKED = 500;

// The host's verse search as it runs without its index, which this fake does not keep: the same
// statement, the same hits; the search streams their ids and the page asks for rows by id.
const VERSE_HIT_FROM = 'FROM verses v INNER JOIN sermons s ON v.sermon_id = s.id WHERE s.is_active = 1 AND (v.title LIKE ? OR v.content LIKE ?)';
const VERSE_HIT_COLUMNS = 'SELECT v.id, v.sermon_id, v.number, v.title, v.content, v.verse_links, s.is_active, s.number as sermon_number';

function searchTerm(args: Args): string {
  const term = String(args.term);
  if (term === '') throw 'the search term is empty';
  return term;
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
  return (values as unknown[]).map((value, index) => {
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
// file, and a connection is opened again when another file took the path's place; the streams of
// a database end with its connection.
export function sqlCommands(): { commands: Record<string, Handler>; closeAll(): void } {
  const loaded = new Map<string, LoadedDatabase>();
  const streams = new Map<string, OpenStream>();

  const closeStream = (id: string): boolean => {
    const stream = streams.get(id);
    if (!stream) return false;
    streams.delete(id);
    stream.rows.return?.();
    stream.connection.close();
    return true;
  };

  const dropConnection = (db: string, entry: LoadedDatabase) => {
    for (const [id, stream] of streams) if (stream.db === db) closeStream(id);
    entry.connection?.close();
    entry.connection = null;
  };

  const current = (db: string, entry: LoadedDatabase): Connection => {
    const identity = identityOf(entry.path);
    if (identity === null) {
      dropConnection(db, entry);
      throw `database file ${entry.path} does not exist`;
    }
    if (!entry.connection || identity !== entry.identity) {
      dropConnection(db, entry);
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
      current(db, existing);
      return db;
    }
    const path = db.startsWith('sqlite:') ? db.slice('sqlite:'.length) : '';
    if (!isAbsolute(path)) throw `database \`${db}\` must be written sqlite:<absolute path>`;
    const entry: LoadedDatabase = { path, identity: '', connection: null };
    current(db, entry);
    loaded.set(db, entry);
    return db;
  };

  const loadedEntry = (db: string): LoadedDatabase => {
    const entry = loaded.get(db);
    if (!entry) throw `database ${db} is not loaded`;
    return entry;
  };

  const select = (args: Args) => {
    const db = String(args.db);
    const entry = loadedEntry(db);
    const query = String(args.query);
    try {
      const statement = current(db, entry).prepare(query);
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

  const streamOpen = (args: Args, ids = false) => {
    const db = String(args.db);
    const id = String(args.stream);
    const entry = loadedEntry(db);
    const query = String(args.query);
    // Opening an id again replaces its stream.
    closeStream(id);
    // Beyond the bound the oldest stream gives way, as in the host.
    if (streams.size >= MAX_OPEN_STREAMS) closeStream(streams.keys().next().value!);
    let connection: Connection | null = null;
    try {
      current(db, entry);
      connection = new Database(entry.path, { fileMustExist: true, readonly: true });
      const rows = connection.prepare(query).pluck(ids).iterate(bindable(args.values, query));
      streams.set(id, { db, connection, rows, ids });
      return null;
    } catch (error) {
      connection?.close();
      throw message(error);
    }
  };

  const searchVersesOpen = (args: Args) => {
    const pattern = `%${searchTerm(args)}%`;
    streamOpen({ db: args.db, query: `SELECT v.id ${VERSE_HIT_FROM} ORDER BY v.id DESC`, values: [pattern, pattern], stream: args.stream }, true);
    return { indexed: false };
  };

  const searchVersesRows = (args: Args) => {
    const pattern = `%${searchTerm(args)}%`;
    if (!Array.isArray(args.ids)) throw 'invalid args for command `search_verses_rows`: argument `ids` must be an array';
    const ids = args.ids as unknown[];
    if (ids.length > MAX_HIT_ROWS_ASKED) throw `at most ${MAX_HIT_ROWS_ASKED} ids can be asked for at once, not ${ids.length}`;
    const places = ids.map(() => '?').join(',');
    return select({ db: args.db, query: `${VERSE_HIT_COLUMNS} ${VERSE_HIT_FROM} AND v.id IN (${places}) ORDER BY v.id DESC`, values: [pattern, pattern, ...ids] });
  };

  const streamNext = (args: Args) => {
    const id = String(args.stream);
    const stream = streams.get(id);
    if (!stream) throw `stream ${id} is not open`;
    const wanted = Number(args.rows);
    if (!Number.isInteger(wanted) || wanted < 1) throw `rows must be 1 or more, not ${String(args.rows)}`;
    const rows: unknown[] = [];
    try {
      while (rows.length < wanted) {
        const step = stream.rows.next();
        if (step.done) {
          closeStream(id);
          return { rows, done: true };
        }
        rows.push(stream.ids ? step.value : plainRow(step.value as Record<string, unknown>));
      }
    } catch (error) {
      closeStream(id);
      throw message(error);
    }
    return { rows, done: false };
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
    commands: {
      'sql|load': load,
      'sql|select': select,
      'sql|stream_open': (args) => streamOpen(args),
      'sql|search_verses_open': searchVersesOpen,
      'sql|search_verses_rows': searchVersesRows,
      'sql|stream_next': streamNext,
      'sql|stream_close': (args) => closeStream(String(args.stream)),
      fetch_blob: fetchBlob,
    },
    closeAll: () => {
      for (const [db, entry] of loaded) dropConnection(db, entry);
      loaded.clear();
    },
  };
}
