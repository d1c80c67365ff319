import { queryOptions, useQuery } from '@tanstack/react-query';
import { fetchListPage } from '../../data/list-page';
import { LISTS } from '../../data/lists';
import type { PagedResult } from '../../data/paged-query';
import { useLanguage } from '../../i18n/language-provider';
import { checkSermonRecord, type SermonRecord } from '../sermon-record';

// The panel shows the first 500 sermons of the chosen order and offers no further pages.
export const SERMON_LIST_SIZE = 500;

export type SermonOrder = 'ASC' | 'DESC';

export interface SermonListParams {
  /** matched in chapters and titles, as typed */
  readonly search: string;
  readonly order: SermonOrder;
}

export async function fetchSermonList(code: string, { search, order }: SermonListParams): Promise<PagedResult<SermonRecord>> {
  const page = await fetchListPage(
    code,
    LISTS.sermons,
    { search, per_page: SERMON_LIST_SIZE },
    { column: 'number', direction: order },
  );
  return { ...page, data: page.data.map(checkSermonRecord) };
}

export function sermonListQueryOptions(code: string, params: SermonListParams) {
  return queryOptions({
    queryKey: ['sermons', code, 'list', params.search, params.order],
    queryFn: () => fetchSermonList(code, params),
  });
}

export function useSermonList(params: SermonListParams) {
  const { lng } = useLanguage();
  return useQuery(sermonListQueryOptions(lng, params));
}
