// The page both galleries are: a search box that stays under the header, then one page of cards
// from the database between its pagination bars. Its state (page, size, search) lives as long as
// the page is shown.
import { useQuery } from '@tanstack/react-query';
import { useState, type ComponentType } from 'react';
import { useTranslation } from 'react-i18next';
import { loaderState } from '../components/lists/loader-state';
import { PageBar } from '../components/lists/page-bar';
import { PageLoader } from '../components/lists/page-loader';
import { FIRST_GRID_PAGE, PaginationData, type PageRequest } from '../components/lists/pagination-data';
import { useDebouncedValue } from '../components/lists/use-debounced-value';
import { SearchField } from '../components/search-field';
import { useLanguage } from '../i18n/language-provider';
import type { GalleryItem } from './gallery-item';
import { galleryQueryOptions, type GalleryName } from './gallery-query';

// Above this many matching rows the bar is shown above the cards too.
const BAR_ABOVE_FROM = 10;

interface GridPageProps {
  readonly name: GalleryName;
  /** how long the search box must rest before its text reaches the query */
  readonly quietMs: number;
  readonly Card: ComponentType<{ item: GalleryItem }>;
}

export function GridPage({ name, quietMs, Card }: GridPageProps) {
  const { t } = useTranslation();
  const { lng } = useLanguage();
  const [request, setRequest] = useState<PageRequest>(FIRST_GRID_PAGE);
  const [search, setSearch] = useState('');
  // A new search keeps the page number: the request is left as it is.
  const settledSearch = useDebouncedValue(search, quietMs);
  const query = useQuery(galleryQueryOptions(name, lng, request, settledSearch));
  const { loading, messageKey } = loaderState(query);
  const pagination = query.data?.pagination;
  const searchLabel = `${t('button.search')}...`;

  return (
    <div className="flex flex-col gap-4" data-gallery={name}>
      <PageBar>
        <SearchField
          value={search}
          onValueChange={setSearch}
          label={searchLabel}
          className="w-full"
          inputClassName="border-ocean dark:border-ocean"
        />
      </PageBar>
      <PageLoader message={t(messageKey)} loading={loading}>
        <div className="flex flex-col gap-4">
          {pagination && pagination.meta.total > BAR_ABOVE_FROM && <PaginationData pagination={pagination} onPageRequest={setRequest} />}
          <ul className="grid grid-cols-1 gap-4 md:grid-cols-2" data-gallery-cards>
            {query.data?.data.map((item) => (
              <li key={item.id} className="min-w-0">
                <Card item={item} />
              </li>
            ))}
          </ul>
          {pagination && <PaginationData pagination={pagination} onPageRequest={setRequest} />}
        </div>
      </PageLoader>
    </div>
  );
}
