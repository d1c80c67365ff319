import { skipToken } from '@tanstack/react-query';
import { withCommonDatabase } from './common-database-fixture';
import {
  assembliesQueryOptions,
  citiesQueryOptions,
  countriesQueryOptions,
  fetchAssemblies,
  fetchCities,
  fetchCountries,
} from './directory-queries';

const fixture = withCommonDatabase();

const ids = (query: string, ...values: unknown[]) => fixture.db().prepare(query).all(...values).map((row) => (row as { id: number }).id);
const someCity = () => ids('SELECT city_id AS id FROM assemblies GROUP BY city_id ORDER BY COUNT(*) DESC LIMIT 1')[0]!;

describe('the directory statements', () => {
  const ASSEMBLIES_COUNT = 'SELECT COUNT(DISTINCT assemblies.id) AS total FROM assemblies WHERE';
  it.each([
    ['countries: all of them, by their order', () => fetchCountries('fr-fr'), () => [
      { query: 'SELECT COUNT(*) as total FROM countries', values: [] },
      { query: 'SELECT * FROM countries  ORDER BY "order" ASC LIMIT ? OFFSET ?', values: [1000, 0] },
    ]],
    ['cities of a country, by their order', () => fetchCities('fr-fr', 2), () => [
      { query: 'SELECT COUNT(*) as total FROM cities WHERE cities.country_id = ?', values: [2] },
      { query: 'SELECT * FROM cities WHERE cities.country_id = ?  ORDER BY "order" ASC LIMIT ? OFFSET ?', values: [2, 1000, 0] },
    ]],
    ['assemblies of a city, newest first', () => fetchAssemblies('fr-fr', 3, ''), () => [
      { query: `${ASSEMBLIES_COUNT} assemblies.city_id = ?`, values: [3] },
      { query: 'SELECT * FROM assemblies WHERE assemblies.city_id = ? ORDER BY "id" DESC LIMIT ? OFFSET ?', values: [3, 1000, 0] },
    ]],
    ['assemblies of a city with a search: the name clause first', () => fetchAssemblies('fr-fr', 3, 'Pont'), () => [
      { query: `${ASSEMBLIES_COUNT} assemblies.name LIKE ? AND assemblies.city_id = ?`, values: ['%Pont%', 3] },
      {
        query: 'SELECT * FROM assemblies WHERE assemblies.name LIKE ? AND assemblies.city_id = ? ORDER BY "id" DESC LIMIT ? OFFSET ?',
        values: ['%Pont%', 3, 1000, 0],
      },
    ]],
  ])('%s', async (_, fetch, statements) => {
    await fetch();
    expect(fixture.host().statements()).toEqual(statements());
  });

  it('lists every country and city, active or not, in their order', async () => {
    const [country, otherCountry] = ids('SELECT id FROM countries WHERE id IN (SELECT country_id FROM cities) ORDER BY "order"');
    fixture.db().prepare('UPDATE countries SET is_active = 0 WHERE id = ?').run(otherCountry);
    fixture.db().prepare('UPDATE cities SET is_active = 0 WHERE country_id = ?').run(country);

    const countries = await fetchCountries('fr-fr');
    expect(countries.map((row) => row.id)).toEqual(ids('SELECT id FROM countries ORDER BY "order"'));
    const cities = await fetchCities('fr-fr', country!);
    expect(cities.map((row) => row.id)).toEqual(ids('SELECT id FROM cities WHERE country_id = ? ORDER BY "order"', country));
    expect(cities).not.toEqual([]);
  });

  it('lists the assemblies of the city only, newest first, and searches their names within it', async () => {
    const city = someCity();
    const all = await fetchAssemblies('fr-fr', city, '');
    expect(all.map((assembly) => assembly.id)).toEqual(ids('SELECT id FROM assemblies WHERE city_id = ? ORDER BY id DESC', city));

    // The last word of one of its names, given to an assembly of another city too.
    const word = all[0]!.name.split(' ').at(-1)!;
    fixture.db().prepare("INSERT INTO assemblies (name, address, city_id, is_active) VALUES (?, '1, rue Basse', ?, 1)").run(`Chapelle ${word}`, city + 1);
    const found = await fetchAssemblies('fr-fr', city, word);
    expect(found.map((assembly) => assembly.id)).toEqual(
      ids('SELECT id FROM assemblies WHERE city_id = ? AND name LIKE ? ORDER BY id DESC', city, `%${word}%`),
    );
    expect(found.length).toBeLessThan(all.length);
    expect(found.every((assembly) => assembly.city_id === city)).toBe(true);
  });
});

describe('the directory query keys', () => {
  it.each([
    ['countries', countriesQueryOptions('fr-fr'), ['countries', 'fr-fr', 1000], true],
    ['cities, once a country is chosen', citiesQueryOptions('fr-fr', 2), ['cities', 'fr-fr', 2, 1000], true],
    ['cities, held back without a country', citiesQueryOptions('fr-fr', undefined), ['cities', 'fr-fr', undefined, 1000], false],
    ['assemblies, once a city is chosen', assembliesQueryOptions('en-en', 5, 'x'), ['assemblies', 'en-en', 5, 'x', 1000], true],
    ['assemblies, held back without a city', assembliesQueryOptions('en-en', undefined, ''), ['assemblies', 'en-en', undefined, '', 1000], false],
  ])('%s', (_, options, key, runs) => {
    expect(options.queryKey).toEqual(key);
    expect(options.queryFn !== skipToken).toBe(runs);
  });
});
