// Test support: the fake host over a copy of the generated common database, which the test may
// also read and change directly. Not part of the page.
import Database from 'better-sqlite3';
import { installFakeHost, type FakeHost } from '../testing/fake-host';

export interface CommonDatabase {
  readonly host: () => FakeHost;
  readonly db: () => Database.Database;
}

/** Registers the hooks of the calling file or block: a fresh copy before each test. */
export function withCommonDatabase(): CommonDatabase {
  let host: FakeHost | undefined;
  let db: Database.Database | undefined;
  beforeEach(() => {
    host = installFakeHost();
    db = new Database(host.placeDatabase('common/common.db'));
  });
  afterEach(() => {
    db?.close();
    host?.dispose();
  });
  return { host: () => host!, db: () => db! };
}
