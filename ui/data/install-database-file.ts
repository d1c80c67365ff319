import { invoke } from '../host/bridge';
import { APP_DATA } from './app-data';
import { bytesToBase64 } from './bytes-to-base64';

// Every SQLite database file starts with these 16 bytes.
const SQLITE_HEADER = 'SQLite format 3\0';

function isSqliteDatabase(bytes: Uint8Array): boolean {
  return (
    bytes.length >= SQLITE_HEADER.length &&
    [...SQLITE_HEADER].every((character, index) => bytes[index] === character.charCodeAt(0))
  );
}

// Written beside the target and renamed over it: a reader never meets a half-written database,
// and a failure leaves the database that was there before.
export async function installDatabaseFile(dbpath: string, bytes: Uint8Array): Promise<void> {
  if (!isSqliteDatabase(bytes)) throw new Error('The downloaded file is not a SQLite database.');
  const temporary = `${dbpath}.download`;
  try {
    await invoke<void>('fs|write_file', {
      path: temporary,
      baseDir: APP_DATA,
      data: bytesToBase64(bytes),
      encoding: 'base64',
    });
    await invoke<void>('fs|rename', { from: temporary, to: dbpath, baseDir: APP_DATA });
  } catch (error) {
    await invoke<void>('fs|remove', { path: temporary, baseDir: APP_DATA, recursive: true }).catch(
      (cleanupError: unknown) => console.error(cleanupError),
    );
    throw error;
  }
}
