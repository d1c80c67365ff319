import { invoke } from '../host/bridge';
import { absoluteDatabasePath, databaseFileExists } from './app-data';
import { getDbInfo } from './db-info';

export interface DatabaseImage {
  readonly name: string;
  readonly blobUrl: string | null;
}

// An image of `image_sermons`. The file is checked first: the host would fail on a missing one.
// Errors of the host reach the caller, which then tries the other database.
export async function getDatabaseImage(
  code: string,
  name: string,
  isCommon = false,
): Promise<DatabaseImage> {
  const info = await getDbInfo(code, isCommon);
  if (!(await databaseFileExists(info))) return { name, blobUrl: null };
  const bytes = await invoke<number[]>('fetch_blob', {
    dbPath: await absoluteDatabasePath(info),
    name,
  });
  return { name, blobUrl: URL.createObjectURL(new Blob([new Uint8Array(bytes)])) };
}
