import { queryOptions, skipToken } from '@tanstack/react-query';
import { fetchListPage } from '../data/list-page';
import type { ListDefinition } from '../data/list-query';
import { LISTS } from '../data/lists';
import type { QueryParams } from '../data/paged-query';

// The directory's chain, all in the common database: countries, the cities of the chosen
// country, the assemblies of the chosen city. Each list is loaded whole (up to 1000 rows) and the
// active flag is never asked: the directory lists every row.
export const DIRECTORY_LIST_SIZE = 1000;

export interface Country {
  readonly id: number;
  readonly name: string;
  readonly sigle: string | null;
  readonly order: number | null;
}

export interface City {
  readonly id: number;
  readonly libelle: string;
  readonly country_id: number;
  readonly order: number | null;
}

export interface Assembly {
  readonly id: number;
  readonly name: string;
  readonly address: string | null;
  readonly city_id: number;
}

async function rowsOf<T>(code: string, list: ListDefinition, params: QueryParams): Promise<T[]> {
  const { data } = await fetchListPage<T>(code, list, { ...params, per_page: DIRECTORY_LIST_SIZE });
  return data;
}

export const fetchCountries = (code: string) => rowsOf<Country>(code, LISTS.countries, {});

export const fetchCities = (code: string, countryId: number) => rowsOf<City>(code, LISTS.cities, { country_id: countryId });

/** Newest first; the search is matched in the names, as typed. */
export const fetchAssemblies = (code: string, cityId: number, search: string) =>
  rowsOf<Assembly>(code, LISTS.assemblies, { city_id: cityId, search });

export function countriesQueryOptions(code: string) {
  return queryOptions({
    queryKey: ['countries', code, DIRECTORY_LIST_SIZE],
    queryFn: () => fetchCountries(code),
  });
}

/** Held back until a country is chosen. */
export function citiesQueryOptions(code: string, countryId: number | undefined) {
  return queryOptions({
    queryKey: ['cities', code, countryId, DIRECTORY_LIST_SIZE],
    queryFn: countryId === undefined ? skipToken : () => fetchCities(code, countryId),
  });
}

/**
 * Held back until a city is chosen. While a new search of the same city runs, the rows found
 * before stay shown, so the filter box the reader types in stays where it is.
 */
export function assembliesQueryOptions(code: string, cityId: number | undefined, search: string) {
  return queryOptions({
    queryKey: ['assemblies', code, cityId, search, DIRECTORY_LIST_SIZE],
    queryFn: cityId === undefined ? skipToken : () => fetchAssemblies(code, cityId, search),
    placeholderData: (previous, previousQuery) => (previousQuery?.queryKey[2] === cityId ? previous : undefined),
  });
}
