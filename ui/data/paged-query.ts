import { openDatabase } from './open-database';
import { assertIdentifier, selectRows, whereSuffix, type Row, type SqlValue } from './sql';

// Options of a list page; the table's own filters ride along under their column names.
export interface QueryParams {
  readonly search?: string;
  readonly per_page?: number | string;
  readonly current_page?: number | string;
  // The grid pages keep their page number here; it stands for current_page.
  readonly page?: number | string;
  readonly is_active?: boolean;
  readonly album_id?: SqlValue;
  readonly city_id?: SqlValue;
  readonly country_id?: SqlValue;
  readonly event_id?: SqlValue;
  readonly number?: SqlValue;
  readonly web_translation?: boolean;
}

export interface OrderSpec {
  readonly column: string;
  readonly direction: 'ASC' | 'DESC';
}

export interface PageMeta {
  readonly total: number;
  readonly perPage: number;
  readonly currentPage: number;
  readonly totalPages: number;
}

export interface PageLinks {
  readonly first: number | null;
  readonly last: number | null;
  readonly prev: number | null;
  readonly next: number | null;
}

export interface Pagination {
  readonly meta: PageMeta;
  readonly links: PageLinks;
}

export interface PagedResult<T> {
  readonly data: T[];
  readonly pagination: Pagination;
}

// A missing, zero or unreadable size or page number takes the default.
function positiveInteger(value: number | string | undefined, fallback: number): number {
  const parsed = value === undefined ? NaN : Number.parseInt(String(value), 10);
  return parsed > 0 ? parsed : fallback;
}

function orderBy(order: OrderSpec | undefined): string {
  if (!order) return ' ORDER BY "id" DESC LIMIT ? OFFSET ?';
  if (order.direction !== 'ASC' && order.direction !== 'DESC')
    throw new Error(`Not a sort direction: ${JSON.stringify(order.direction)}`);
  return `  ORDER BY "${assertIdentifier(order.column)}" ${order.direction} LIMIT ? OFFSET ?`;
}

function pagination(total: number, perPage: number, page: number): Pagination {
  const totalPages = Math.ceil(total / perPage);
  return {
    meta: { total, perPage, currentPage: page, totalPages },
    links: {
      first: page > 1 ? 1 : null,
      last: totalPages > 1 ? totalPages : null,
      prev: page > 1 ? page - 1 : null,
      next: page < totalPages ? page + 1 : null,
    },
  };
}

// `count` already carries its WHERE; the clauses are appended here to `select`.
export async function pagedQuery<T = Row>(
  code: string,
  isCommon: boolean,
  select: string,
  count: string,
  values: readonly SqlValue[],
  clauses: readonly string[],
  params: QueryParams = {},
  order?: OrderSpec,
): Promise<PagedResult<T>> {
  const statement = select + whereSuffix(clauses) + orderBy(order);
  const perPage = positiveInteger(params.per_page, 10);
  const page = positiveInteger(params.page ?? params.current_page, 1);

  const db = await openDatabase(code, isCommon);
  // Both asked at once, the count first: the host runs them one after the other without waiting
  // for the page in between.
  const counting = selectRows<{ total: number }>(db, count, values);
  const rows = selectRows<T>(db, statement, [...values, perPage, (page - 1) * perPage]).catch((error: unknown) => {
    console.error('Error executing query:', error);
    throw error;
  });
  const [[counted], data] = await Promise.all([counting, rows]);
  return { data, pagination: pagination(counted?.total ?? 0, perPage, page) };
}
