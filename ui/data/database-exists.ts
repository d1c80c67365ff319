import { databaseFileExists } from './app-data';
import { getDbInfo } from './db-info';

export async function databaseExists(code: string, isCommon = false): Promise<boolean> {
  return databaseFileExists(await getDbInfo(code, isCommon));
}
