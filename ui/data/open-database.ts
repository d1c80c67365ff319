import { invoke } from '../host/bridge';
import { absoluteDatabasePath, databaseFileExists, makeDatabaseFolder } from './app-data';
import { databaseDownloadAddress } from './content-api';
import { getDbInfo } from './db-info';
import { downloadDatabase } from './download-database';
import type { ProgressListener } from './download-progress';
import { NetworkFailure } from './network-failure';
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
    const address = databaseDownloadAddress(code, isCommon);
    const outcome = await downloadDatabase(address, code, isCommon, onProgress, isCancelled);
    // The download logged why it failed; the caller learns that the network let it down.
    if (outcome !== 'installed') {
      const reason = outcome === 'cancelled' ? 'Download cancelled' : outcome.failed;
      throw new NetworkFailure(`The database ${info.dbpath} is not on this machine and its download failed.`, reason);
    }
  }
  return invoke<DatabaseHandle>('sql|load', { db: `sqlite:${path}` });
}
