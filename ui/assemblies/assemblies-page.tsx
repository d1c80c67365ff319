import { useQuery } from '@tanstack/react-query';
import type { ColumnDef } from '@tanstack/react-table';
import type { TFunction } from 'i18next';
import { useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { DataTable } from '../components/lists/data-table';
import { loaderState } from '../components/lists/loader-state';
import { PageBar } from '../components/lists/page-bar';
import { PageLoader } from '../components/lists/page-loader';
import { SearchableSelect } from '../components/lists/searchable-select';
import { useDebouncedValue } from '../components/lists/use-debounced-value';
import { useLanguage } from '../i18n/language-provider';
import { assembliesQueryOptions, citiesQueryOptions, countriesQueryOptions, type Assembly } from './directory-queries';
import { LeaderButton } from './leader-button';
import { useFilterFocusKept } from './use-filter-focus-kept';

const SEARCH_QUIET_MS = 300;

/** What the reader picked; a level left unpicked takes the first row of its list. */
interface Picked {
  readonly countryId?: number;
  readonly cityId?: number;
}

const firstUnlessPicked = (picked: number | undefined, rows: readonly { id: number }[] | undefined) => picked ?? rows?.[0]?.id;

function assemblyColumns(t: TFunction): ColumnDef<Assembly, unknown>[] {
  return [
    { accessorKey: 'name', header: () => t('table.name'), cell: ({ row }) => <span className="break-words">{row.original.name}</span> },
    { accessorKey: 'address', header: () => t('table.address'), cell: ({ row }) => <span className="break-words">{row.original.address}</span> },
    {
      id: 'actions',
      cell: ({ row }) => (
        <div className="flex justify-end">
          <LeaderButton assemblyId={row.original.id} />
        </div>
      ),
    },
  ];
}

/** The directory: a country, then one of its cities, then the assemblies of that city. */
export function AssembliesPage() {
  const { t } = useTranslation();
  const { lng } = useLanguage();
  const [picked, setPicked] = useState<Picked>({});
  const [search, setSearch] = useState('');
  const debouncedSearch = useDebouncedValue(search, SEARCH_QUIET_MS);

  const countries = useQuery(countriesQueryOptions(lng));
  const countryId = firstUnlessPicked(picked.countryId, countries.data);
  const cities = useQuery(citiesQueryOptions(lng, countryId));
  const cityId = firstUnlessPicked(picked.cityId, cities.data);
  const assemblies = useQuery(assembliesQueryOptions(lng, cityId, debouncedSearch));

  const country = countries.data?.find((row) => row.id === countryId);
  const city = cities.data?.find((row) => row.id === cityId);
  const columns = useMemo(() => assemblyColumns(t), [t]);
  const loader = loaderState(assemblies);
  // A result of another size starts the table afresh: first page, ten rows a page.
  const tableGeneration = assemblies.data?.length;
  const filterFocus = useFilterFocusKept(tableGeneration);

  return (
    <div className="flex flex-col gap-4" data-assemblies-page="">
      <h1 className="sr-only">{t('home.church')}</h1>
      <PageBar>
        {countries.data && countries.data.length > 0 && (
          <div className="contents" data-directory-picker="country">
            <SearchableSelect
              title={country?.name ?? t('table.countries')}
              rows={countries.data}
              field="name"
              kind="country"
              onChoose={({ id }) => setPicked({ countryId: id })}
            />
          </div>
        )}
        {cities.data && cities.data.length > 0 && (
          // A new country starts its picker afresh, so an earlier choice never shows over its
          // first city.
          <div key={countryId} className="contents" data-directory-picker="city">
            <SearchableSelect
              title={city?.libelle ?? t('table.cities')}
              rows={cities.data}
              field="libelle"
              kind="city"
              onChoose={({ id }) => setPicked((old) => ({ ...old, cityId: id }))}
            />
          </div>
        )}
      </PageBar>
      <PageLoader message={t(loader.messageKey)} loading={loader.loading}>
        <div {...filterFocus} data-assemblies-table="">
          <DataTable
            key={tableGeneration}
            columns={columns}
            data={assemblies.data}
            search={search}
            onSearchChange={setSearch}
            placeholderKey="table.filter_by_name"
          />
        </div>
      </PageLoader>
    </div>
  );
}
