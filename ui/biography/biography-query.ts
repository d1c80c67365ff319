import { queryOptions } from '@tanstack/react-query';
import { openDatabase } from '../data/open-database';
import { selectRows } from '../data/sql';
import { TABLE_NAMES } from '../data/table-names';

export interface Biography {
  /** outside HTML: sanitise before showing */
  readonly description: string | null;
}

/** The first biography of the content language; a database without one fails. */
export async function fetchBiography(code: string): Promise<Biography> {
  const db = await openDatabase(code);
  const [row] = await selectRows<Biography>(db, `SELECT * FROM ${TABLE_NAMES.biographies} LIMIT 1`);
  if (!row) throw new Error(`No biography in the database of ${code}`);
  return row;
}

export function biographyQueryOptions(code: string) {
  return queryOptions({
    queryKey: ['biographies', code],
    queryFn: () => fetchBiography(code),
  });
}
