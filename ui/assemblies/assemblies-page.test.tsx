import { cleanup, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { renderInApp, resetApp } from '../testing/test-app';
import { AssembliesPage } from './assemblies-page';
import { withCommonDatabase } from './common-database-fixture';

// The page over the generated common database, in the French interface. Hooks after run last
// registered first: the page goes before its database.
const fixture = withCommonDatabase();
afterEach(() => {
  cleanup();
  resetApp();
});

type Named = { id: number; name: string };
const all = <T,>(query: string, ...values: unknown[]) => fixture.db().prepare(query).all(...values) as T[];
const countries = () => all<Named>('SELECT id, name FROM countries ORDER BY "order"');
const citiesOf = (countryId: number) => all<{ id: number; libelle: string }>('SELECT id, libelle FROM cities WHERE country_id = ? ORDER BY "order"', countryId);
const assemblyNames = (cityId: number, like = '%') =>
  all<Named>('SELECT id, name FROM assemblies WHERE city_id = ? AND name LIKE ? ORDER BY id DESC', cityId, like).map((row) => row.name);
const firstCityWithAssemblies = () => {
  const country = countries().find((row) => citiesOf(row.id).length >= 2)!;
  return { country, city: citiesOf(country.id)[0]! };
};

const NOT_AVAILABLE = "n'est pas disponible pour le moment";
const filterBox = () => screen.getByRole<HTMLInputElement>('textbox', { name: 'Filtrer par nom...' });
const shownNames = () =>
  within(screen.getAllByRole('rowgroup')[1]!).getAllByRole<HTMLTableRowElement>('row').map((row) => row.cells[0]!.textContent);
const pageText = () => screen.getByText(/^Page /).textContent;
const assembliesStatements = () => fixture.host().statements().filter((statement) => statement.query.startsWith('SELECT * FROM assemblies'));

// Chooses `entry` in the picker showing `pickerText`, and waits until its list has closed and the
// picker has the focus again, as it has before the reader can open the next one.
async function choose(pickerText: string, entry: string) {
  fireEvent.click(screen.getByRole('button', { name: pickerText }));
  fireEvent.click(await screen.findByRole('option', { name: entry }));
  await waitFor(() => expect(document.activeElement).toBe(screen.getByRole('button', { name: entry })));
}

async function renderPage() {
  renderInApp(<AssembliesPage />);
  const { country, city } = firstCityWithAssemblies();
  await waitFor(() => expect(shownNames()).toEqual(assemblyNames(city.id).slice(0, 10)));
  return { country, city };
}

describe('AssembliesPage', () => {
  it('opens on the first country and its first city by order, with that city\'s assemblies newest first', async () => {
    renderInApp(<AssembliesPage />);
    // Nothing chosen yet: the skeleton says "not available", not "wait".
    expect(screen.getByRole('status').textContent).toContain(NOT_AVAILABLE);
    const [country] = countries();
    const [city] = citiesOf(country!.id);
    expect(assemblyNames(city!.id)).not.toEqual([]);
    await waitFor(() => expect(shownNames()).toEqual(assemblyNames(city!.id)));
    expect(screen.getByRole('button', { name: country!.name })).toBeTruthy();
    expect(screen.getByRole('button', { name: city!.libelle })).toBeTruthy();
    expect(screen.getAllByRole('columnheader').map((header) => header.textContent)).toEqual(['Nom', 'Addresse', '']);
    expect(screen.getAllByRole('button', { name: 'Detail' })).toHaveLength(assemblyNames(city!.id).length);
  });

  it('takes the first city of another country and lists its assemblies', async () => {
    const { country } = await renderPage();
    const next = countries().find((row) => row.id !== country.id && citiesOf(row.id).length > 0)!;
    const nextCity = citiesOf(next.id)[0]!;
    await choose(country.name, next.name);
    await waitFor(() => expect(shownNames()).toEqual(assemblyNames(nextCity.id)));
    expect(screen.getByRole('button', { name: nextCity.libelle })).toBeTruthy();
  });

  it('starts the city picker afresh with each country', async () => {
    const { country, city } = await renderPage();
    const [, otherCity] = citiesOf(country.id);
    const next = countries().find((row) => row.id !== country.id && citiesOf(row.id).length > 0)!;
    // Both countries' cities at hand, so that the picker stays on screen from one to the other.
    await choose(country.name, next.name);
    await choose(next.name, country.name);
    await choose(city.libelle, otherCity!.libelle);
    await choose(country.name, next.name);
    await choose(next.name, country.name);
    await waitFor(() => expect(shownNames()).toEqual(assemblyNames(city.id)));
    // Regression: the city picker showed the city chosen before while the list was of the first.
    expect(screen.getByRole('button', { name: city.libelle })).toBeTruthy();
  });

  it('shows no city picker for a country without cities, and says the list is not available', async () => {
    fixture.db().prepare("INSERT INTO countries (name, sigle, \"order\", is_active) VALUES ('Terre Vide', 'TVD', 999, 1)").run();
    const { country, city } = await renderPage();
    await choose(country.name, 'Terre Vide');
    await waitFor(() => expect(screen.queryByRole('button', { name: city.libelle })).toBeNull());
    expect(screen.getByRole('status').textContent).toContain(NOT_AVAILABLE);
    expect(screen.getByRole('button', { name: 'Terre Vide' })).toBeTruthy();
  });

  it('searches the names of the chosen city as typed, keeping the filter box and the search across a new country', async () => {
    const { country, city } = await renderPage();
    const word = assemblyNames(city.id)[0]!.split(' ').at(-1)!;
    filterBox().focus();
    fireEvent.change(filterBox(), { target: { value: word } });
    await waitFor(() => expect(shownNames()).toEqual(assemblyNames(city.id, `%${word}%`)));
    expect(assembliesStatements().at(-1)!.values).toEqual([`%${word}%`, city.id, 1000, 0]);
    // The reader goes on typing where he was.
    expect(document.activeElement).toBe(filterBox());

    const next = countries().find((row) => row.id !== country.id && citiesOf(row.id).length > 0)!;
    await choose(country.name, next.name);
    const nextCity = citiesOf(next.id)[0]!;
    await waitFor(() => expect(assembliesStatements().at(-1)!.values).toEqual([`%${word}%`, nextCity.id, 1000, 0]));
    expect(filterBox().value).toBe(word);
  });

  it('starts the table afresh on its first page of ten when a result of another size comes', async () => {
    const { city } = firstCityWithAssemblies();
    const insert = fixture.db().prepare("INSERT INTO assemblies (name, address, city_id) VALUES (?, 'Rue', ?)");
    for (let n = 1; n <= 25; n++) insert.run(`Salle ${n}`, city.id);
    await renderPage();
    fireEvent.keyDown(screen.getByRole('button', { name: /Lignes par page/ }), { key: 'Enter' });
    fireEvent.click(screen.getByRole('menuitemradio', { name: '20' }));
    fireEvent.click(screen.getByRole('button', { name: 'Dernière page' }));
    expect(pageText()).toBe('Page 2 / 2');

    fireEvent.change(filterBox(), { target: { value: 'Salle' } });
    await waitFor(() => expect(shownNames()[0]).toBe('Salle 25'));
    expect(pageText()).toBe('Page 1 / 3');
    expect(shownNames()).toHaveLength(10);
  });

  it('shows the leader of a row, and opens nothing for a row without one', async () => {
    const { city } = firstCityWithAssemblies();
    const assembly = fixture.db().prepare("INSERT INTO assemblies (name, address, city_id) VALUES ('Salle', 'Rue', ?)");
    const [led, unled, lost] = [1, 2, 3].map(() => Number(assembly.run(city.id).lastInsertRowid));
    const head = fixture.db().prepare('INSERT INTO heads (assembly_id, brother_id) VALUES (?, ?)');
    head.run(led, 1);
    head.run(lost, 987_654);
    const leader = fixture.db().prepare('SELECT full_name, phone FROM brothers WHERE id = 1').get() as { full_name: string; phone: string };
    await renderPage();

    const detail = (id: number | undefined) => document.querySelector<HTMLElement>(`[data-leader-button="${id}"]`)!;
    await waitFor(() => expect([led, unled, lost].map((id) => detail(id).dataset.leader)).toEqual(['found', 'none', 'none']));
    for (const id of [unled, lost]) {
      fireEvent.click(detail(id));
      expect(screen.queryByRole('dialog')).toBeNull();
    }

    fireEvent.click(detail(led));
    const dialog = await screen.findByRole('dialog', { name: 'Informations dirigeant' });
    expect(within(dialog).getByText(`Nom: ${leader.full_name}`)).toBeTruthy();
    expect(within(dialog).getByText(`Téléphone: ${leader.phone}`)).toBeTruthy();
    fireEvent.click(within(dialog).getByRole('button', { name: 'Fermer' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
  });
});
