import { installFakeHost, type FakeHost } from '../testing/fake-host';
import { pagedQuery, type OrderSpec, type QueryParams } from './paged-query';
import type { SqlValue } from './sql';

interface CountedList {
  readonly count: string;
  readonly values: readonly SqlValue[];
  readonly clauses: readonly string[];
}

// common.db holds 7 albums, ids 1 to 7, the last one inactive.
const ALBUMS = 'SELECT * FROM albums';
const ALL: CountedList = { count: 'SELECT COUNT(*) as total FROM albums', values: [], clauses: [] };
const NONE: CountedList = {
  count: 'SELECT COUNT(*) as total FROM albums WHERE title = ?',
  values: ['no such album'],
  clauses: ['title = ?'],
};

let host: FakeHost;
beforeEach(() => {
  host = installFakeHost();
  host.placeDatabase('common/common.db');
});
afterEach(() => {
  host.dispose();
  vi.restoreAllMocks();
});

const albums = (list: CountedList, params: QueryParams, order?: OrderSpec) =>
  pagedQuery<{ id: number }>('fr-fr', true, ALBUMS, list.count, list.values, list.clauses, params, order);

const lastStatement = () => host.statements().at(-1);

describe('pagedQuery', () => {
  it.each([
    ['no rows', NONE, {}, [0, 10, 1, 0], [null, null, null, null], []],
    ['page 1 of 3', ALL, { per_page: 3, current_page: 1 }, [7, 3, 1, 3], [null, 3, null, 2], [7, 6, 5]],
    ['page 3 of 3', ALL, { per_page: 3, current_page: 3 }, [7, 3, 3, 3], [1, 3, 2, null], [1]],
    ['exactly one page', ALL, { per_page: 7 }, [7, 7, 1, 1], [null, null, null, null], [7, 6, 5, 4, 3, 2, 1]],
    ['per_page 0 means 10', ALL, { per_page: 0 }, [7, 10, 1, 1], [null, null, null, null], [7, 6, 5, 4, 3, 2, 1]],
    ['per_page absent means 10', ALL, { current_page: 1 }, [7, 10, 1, 1], [null, null, null, null], [7, 6, 5, 4, 3, 2, 1]],
    ['a page past the end', ALL, { per_page: 3, current_page: 5 }, [7, 3, 5, 3], [1, 3, 4, null], []],
    ['page stands for current_page; text reads as a number', ALL, { per_page: '3', page: '2' }, [7, 3, 2, 3], [1, 3, 1, 3], [4, 3, 2]],
  ] as const)('%s', async (_, list, params, [total, perPage, currentPage, totalPages], [first, last, prev, next], ids) => {
    const { data, pagination } = await albums(list, params);
    expect(pagination).toEqual({
      meta: { total, perPage, currentPage, totalPages },
      links: { first, last, prev, next },
    });
    expect(data.map((row) => row.id)).toEqual(ids);
  });

  it.each([
    ['newest first without an order', ALL, {}, undefined,
      'SELECT * FROM albums ORDER BY "id" DESC LIMIT ? OFFSET ?', [10, 0], [7, 6, 5, 4, 3, 2, 1]],
    ['the order column quoted, two spaces before ORDER, clauses first',
      { count: 'SELECT COUNT(*) as total FROM albums WHERE is_active = ?', values: [1], clauses: ['is_active = ?'] },
      {}, { column: 'order', direction: 'ASC' },
      'SELECT * FROM albums WHERE is_active = ?  ORDER BY "order" ASC LIMIT ? OFFSET ?', [1, 10, 0], [1, 2, 3, 4, 5, 6]],
    ['the limit and offset of a later page', ALL, { per_page: 2, current_page: 2 }, { column: 'title', direction: 'DESC' },
      'SELECT * FROM albums  ORDER BY "title" DESC LIMIT ? OFFSET ?', [2, 2], undefined],
  ] as const)('orders: %s', async (_, list, params, order, query, values, ids) => {
    const { data } = await albums(list, params, order);
    expect(lastStatement()).toEqual({ query, values });
    if (ids) expect(data.map((row) => row.id)).toEqual(ids);
  });

  it('logs a failing page statement and passes the error on', async () => {
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    const failing = pagedQuery('fr-fr', true, 'SELECT nope FROM albums', ALL.count, [], [], {});
    await expect(failing).rejects.toMatch('no such column: nope');
    expect(logged).toHaveBeenCalledWith('Error executing query:', expect.stringContaining('no such column'));
  });

  it('passes a failing count on without logging it', async () => {
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    await expect(pagedQuery('fr-fr', true, ALBUMS, 'SELECT COUNT(*) as total FROM nowhere', [], [], {})).rejects.toMatch(
      'no such table: nowhere',
    );
    expect(logged).not.toHaveBeenCalled();
  });

  it.each([
    ['a column that is not a plain name', { column: 'id" DESC; --', direction: 'ASC' }],
    ['a direction that is not ASC or DESC', { column: 'id', direction: 'ASC; DROP TABLE albums' }],
  ])('refuses %s before any statement', async (_, order) => {
    await expect(albums(ALL, {}, order as OrderSpec)).rejects.toThrow(/Not a/);
    expect(host.statements()).toEqual([]);
  });
});
