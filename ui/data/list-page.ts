import { buildListQuery, type ListDefinition } from './list-query';
import { pagedQuery, type OrderSpec, type PagedResult, type QueryParams } from './paged-query';
import type { Row } from './sql';

// One page of a list: what a page's query function calls with the content-language code.
export function fetchListPage<T = Row>(
  code: string,
  list: ListDefinition,
  params: QueryParams = {},
  order: OrderSpec | undefined = list.order,
): Promise<PagedResult<T>> {
  const { select, count, values, clauses } = buildListQuery(list, params);
  return pagedQuery<T>(code, list.isCommon, select, count, values, clauses, params, order);
}
