import { invoke } from '../host/bridge';
import { APP_DATA } from './app-data';
import { getDbInfo } from './db-info';

// Errors reach the caller: the language menu logs them itself.
export async function deleteDatabase(code: string, isCommon = false): Promise<void> {
  const { dbpath } = await getDbInfo(code, isCommon);
  await invoke<void>('fs|remove', { path: dbpath, baseDir: APP_DATA, recursive: true });
}
