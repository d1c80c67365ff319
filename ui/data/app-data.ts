import { invoke } from '../host/bridge';
import type { DbInfo } from './db-info';

// Base folder of every relative content path handed to the file-system facility.
export const APP_DATA = 'AppData';

export function appDataPath(): Promise<string> {
  return invoke<string>('path|resolve_directory', { directory: APP_DATA });
}

export async function absoluteDatabasePath(info: DbInfo): Promise<string> {
  return `${await appDataPath()}/${info.dbpath}`;
}

export function makeDatabaseFolder(info: DbInfo): Promise<void> {
  return invoke<void>('fs|mkdir', { path: info.subdir, baseDir: APP_DATA, recursive: true });
}

export function databaseFileExists(info: DbInfo): Promise<boolean> {
  return invoke<boolean>('fs|exists', { path: info.dbpath, baseDir: APP_DATA });
}
