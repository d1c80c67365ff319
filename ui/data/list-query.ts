import type { OrderSpec, QueryParams } from './paged-query';
import { whereSuffix, type SqlValue } from './sql';

type ValueFilter = 'album_id' | 'city_id' | 'country_id' | 'event_id' | 'number';

// One condition a list can take, in the order its clauses are written.
export type ListFilter =
  | { readonly kind: 'value'; readonly param: ValueFilter; readonly clause: string }
  | { readonly kind: 'active'; readonly clause: string }
  | { readonly kind: 'has-translation'; readonly clause: string }
  | { readonly kind: 'always'; readonly clause: string; readonly value: SqlValue };

// The statements of one list page; the search clause comes before the filters.
export interface ListDefinition {
  readonly isCommon: boolean;
  readonly select: string;
  readonly count: string;
  readonly search?: string;
  readonly filters: readonly ListFilter[];
  readonly order?: OrderSpec;
}

export interface ListQuery {
  readonly select: string;
  readonly count: string;
  readonly values: SqlValue[];
  readonly clauses: string[];
}

interface Condition {
  readonly clause: string;
  readonly values: SqlValue[];
}

const placeholders = (clause: string) => clause.split('?').length - 1;

function conditionOf(filter: ListFilter, params: QueryParams): Condition | null {
  switch (filter.kind) {
    case 'value': {
      const value = params[filter.param];
      return value === undefined || value === null || value === ''
        ? null
        : { clause: filter.clause, values: [value] };
    }
    case 'active':
      return params.is_active === undefined
        ? null
        : { clause: filter.clause, values: [params.is_active ? 1 : 0] };
    case 'has-translation':
      return params.web_translation ? { clause: filter.clause, values: [] } : null;
    case 'always':
      return { clause: filter.clause, values: [filter.value] };
  }
}

function searchCondition(clause: string | undefined, search: string | undefined): Condition | null {
  if (!clause || !search) return null;
  return { clause, values: Array<SqlValue>(placeholders(clause)).fill(`%${search}%`) };
}

// The count statement gets its WHERE here; the paged query adds the same clauses to the select.
export function buildListQuery(list: ListDefinition, params: QueryParams): ListQuery {
  const conditions = [
    searchCondition(list.search, params.search),
    ...list.filters.map((filter) => conditionOf(filter, params)),
  ].filter((condition): condition is Condition => condition !== null);
  const clauses = conditions.map((condition) => condition.clause);
  return {
    select: list.select,
    count: list.count + whereSuffix(clauses),
    values: conditions.flatMap((condition) => condition.values),
    clauses,
  };
}
