import { openDatabase } from './open-database';
import { selectRows } from './sql';

// When the data of one database (a locale code, or "common") was last updated.
export interface LastUpdate {
  readonly updated_at: string;
  readonly langue: string;
}

export async function getLastUpdate(code: string, langue: string): Promise<LastUpdate | null> {
  const db = await openDatabase(code, true);
  const [row] = await selectRows<LastUpdate>(
    db,
    'SELECT updated_at, langue FROM langue_last_updateds WHERE langue = ? LIMIT 1',
    [langue],
  );
  return row ?? null;
}
