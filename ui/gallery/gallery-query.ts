import { queryOptions } from '@tanstack/react-query';
import type { PageRequest } from '../components/lists/pagination-data';
import { fetchListPage } from '../data/list-page';
import { LISTS } from '../data/lists';
import type { PagedResult } from '../data/paged-query';
import { galleryItem, type GalleryItem } from './gallery-item';

/** The two grid pages, by the name of their table and query. */
export type GalleryName = 'photos' | 'videos';

// One page of the content language's photos or videos, newest first, searched in titles and
// descriptions; the page number stands for current_page.
export async function fetchGalleryPage(
  name: GalleryName,
  code: string,
  request: PageRequest,
  search: string,
): Promise<PagedResult<GalleryItem>> {
  const page = await fetchListPage<Record<string, unknown>>(code, LISTS[name], {
    per_page: request.per_page,
    page: request.page,
    current_page: request.page,
    search,
  });
  return { ...page, data: page.data.map(galleryItem) };
}

export function galleryQueryOptions(name: GalleryName, code: string, request: PageRequest, search: string) {
  return queryOptions({
    queryKey: [name, code, request, search],
    queryFn: () => fetchGalleryPage(name, code, request, search),
  });
}
