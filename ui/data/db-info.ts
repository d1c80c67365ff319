import { invoke } from '../host/bridge';

// Where a content database lives, relative to the application-data folder.
export interface DbInfo {
  readonly subdir: string;
  readonly lang: string;
  readonly dbname: string;
  readonly dbpath: string;
  readonly is_common: boolean;
}

export function getDbInfo(code: string, isCommon = false): Promise<DbInfo> {
  return invoke<DbInfo>('resolve_db_info', {
    initial: code,
    isCommon,
    appDbName: 'zefira',
    commonDbName: 'common',
  });
}
