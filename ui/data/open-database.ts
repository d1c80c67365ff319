import { invoke } from '../host/bridge';
import { absoluteDatabasePath, databaseFileExists, makeDatabaseFolder } from './app-data';
import { databaseDownloadAddress } from './content-api';
import { getDbInfo } from './db-info';
import { downloadDatabase } from './download-database';
import type { ProgressListener } from './download-progress';
import type { DatabaseHandle } from './sql';

// Every call resolves, checks and loads again: no handle outlives the call, so a database that
// was replaced or deleted meanwhile is never served from an old answer.
export async function openDatabase(
  code: string,
  isCommon = false,
  onProgress?: ProgressListener,
  isCancelled?: () => boolean,
): Promise<DatabaseHandle> {
  const info = await getDbInfo(code, isCommon);
  const path = await absoluteDatabasePath(info);
  await makeDatabaseFolder(info);
  if (!(await databaseFileExists(info))) {
    // Whatever the outcome: a failed download shows as the load's own error below.
    const address = databaseDownloadAddress(code, isCommon);
    await downloadDatabase(address, code, isCommon, onProgress, isCancelled);
  }
  return invoke<DatabaseHandle>('sql|load', { db: `sqlite:${path}` });
}
