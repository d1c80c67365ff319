// The host's rule for where a content database lives (resolve_db_info), for the fakes.
export interface FakeDbInfo {
  subdir: string;
  lang: string;
  dbname: string;
  dbpath: string;
  is_common: boolean;
}

const LOCALE_CODE = /^[A-Za-z]{2}-[A-Za-z]{2,4}$/;

export function resolveDbInfo(
  initial: string,
  isCommon: boolean,
  appDbName: string,
  commonDbName: string,
): FakeDbInfo {
  if (!LOCALE_CODE.test(initial))
    throw `Invalid format: ${initial} must be in the format 'AA-AA{BC}'`;
  const [country = '', language = ''] = initial.split('-');
  const subdir = isCommon ? 'common' : country;
  const dbname = isCommon ? `${commonDbName}.db` : `${appDbName}_${language}.db`;
  return { subdir, lang: language, dbname, dbpath: `${subdir}/${dbname}`, is_common: isCommon };
}
