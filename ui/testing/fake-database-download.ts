import Database from 'better-sqlite3';
import { closeSync, existsSync, openSync, readSync, renameSync, rmSync, writeSync } from 'node:fs';
import { basename, dirname, isAbsolute, relative } from 'node:path';
import type { DownloadProgressEvent } from '../host/download-events';
import type { Args, Handler } from './fake-files';

const MEGABYTE = 1024 * 1024;
const SQLITE_HEADER = 'SQLite format 3\0';

let temporaryCount = 0;

// Null when the file is a whole database, else why not; read-only, nothing else is touched.
function databaseProblem(path: string): string | null {
  const head = Buffer.alloc(SQLITE_HEADER.length);
  const file = openSync(path, 'r');
  const read = readSync(file, head, 0, head.length, 0);
  closeSync(file);
  if (read < head.length || head.toString('latin1') !== SQLITE_HEADER) return 'it does not begin with the SQLite header';
  let connection: Database.Database | undefined;
  try {
    connection = new Database(path, { readonly: true, fileMustExist: true });
    const answer = connection.pragma('quick_check', { simple: true });
    return answer === 'ok' ? null : String(answer);
  } catch (error) {
    return error instanceof Error ? error.message : String(error);
  } finally {
    connection?.close();
  }
}

/**
 * The host's `download_database` and `cancel_download` over the page's `fetch` (the content API
 * stub): the body goes into a temporary file beside the target, which replaces the target only
 * once it is as long as announced and a whole database; events as the host sends them.
 */
export function databaseDownloadCommands(
  appData: string,
  emit: (event: string, payload: unknown) => void,
): Record<string, Handler> {
  const running = new Map<string, () => void>();

  async function downloadDatabase(args: Args): Promise<null> {
    const id = String(args.id);
    const url = String(args.url);
    const dbPath = String(args.dbPath);
    const inside = relative(appData, dbPath);
    if (!isAbsolute(dbPath) || inside.startsWith('..') || isAbsolute(inside)) throw `forbidden path: ${dbPath}`;
    if (!existsSync(dirname(dbPath))) throw `no folder for ${dbPath}`;
    const scheme = /^([a-z][a-z0-9+.-]*):/i.exec(url)?.[1] ?? '';
    if (scheme !== 'http' && scheme !== 'https') throw `Protocol "${scheme}" is unknown`;

    let stop!: () => void;
    const cancelled = new Promise<'cancelled'>((resolve) => (stop = () => resolve('cancelled')));
    running.set(id, stop);
    const temporary = `${dirname(dbPath)}/${basename(dbPath)}.${++temporaryCount}.tmp`;
    let received = 0;
    let total = 0;
    const send = (status: unknown, percent = total > 0 ? (received / total) * 100 : null) => {
      const event: DownloadProgressEvent = {
        id,
        file_path: dbPath,
        percent,
        downloaded_mb: received / MEGABYTE,
        total_mb: total / MEGABYTE,
        status,
      };
      emit('download_progress', event);
    };
    let file: number | undefined;
    try {
      const response = await Promise.race([fetch(url), cancelled]);
      if (response === 'cancelled') throw 'Download cancelled';
      if (!response.ok) throw `Upstream error: ${response.status} ${response.statusText}`;
      const length = response.headers.get('Content-Length');
      if (length === null) throw 'No content-length header in response.';
      total = Number(length);
      if (!response.body) throw 'Connection closed';
      file = openSync(temporary, 'wx');
      const reader = response.body.getReader();
      for (;;) {
        const piece = await Promise.race([reader.read(), cancelled]);
        if (piece === 'cancelled') {
          await reader.cancel();
          throw 'Download cancelled';
        }
        if (piece.done) break;
        writeSync(file, piece.value);
        received += piece.value.length;
        send('Downloading');
      }
      closeSync(file);
      file = undefined;
      if (received !== total) throw 'Connection closed';
      const problem = databaseProblem(temporary);
      if (problem) throw `The downloaded file is not a whole SQLite database: ${problem}`;
      renameSync(temporary, dbPath);
      received = total;
      send('Completed', 100);
      return null;
    } catch (error) {
      if (file !== undefined) closeSync(file);
      rmSync(temporary, { force: true });
      const message = typeof error === 'string' ? error : error instanceof Error ? error.message : String(error);
      send(message === 'Download cancelled' ? 'Cancelled' : { Failed: message });
      throw message;
    } finally {
      running.delete(id);
    }
  }

  return {
    download_database: downloadDatabase,
    cancel_download: (args) => {
      const stop = running.get(String(args.id));
      stop?.();
      return stop !== undefined;
    },
  };
}
