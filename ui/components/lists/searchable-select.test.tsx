import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { SearchableSelect, matchingRows, type SelectChoice } from './searchable-select';

interface Country {
  readonly id: number | string;
  readonly name: string;
}

const COUNTRIES: Country[] = [
  { id: 1, name: 'France' },
  { id: 2, name: 'Cameroun' },
  { id: '3', name: 'Côte d’Ivoire' },
  { id: 4, name: 'Congo' },
];

function renderSelect(rows: Country[] = COUNTRIES) {
  const onChoose = vi.fn<(choice: SelectChoice) => void>();
  const view = render(<SearchableSelect title="Countries" rows={rows} field="name" kind="country" onChoose={onChoose} />);
  return { onChoose, rerender: (next: Country[]) => view.rerender(<SearchableSelect title="Countries" rows={next} field="name" kind="country" onChoose={onChoose} />) };
}

const trigger = () => screen.getByRole('button', { name: /Countries|France|Cameroun|Côte|Congo/ });
const box = () => screen.getByRole<HTMLInputElement>('combobox', { name: 'Countries' });
const entries = () => screen.queryAllByRole('option').map((option) => option.textContent);
const isOpen = () => screen.queryByRole('listbox') !== null;

async function open() {
  fireEvent.click(trigger());
  // The box takes the focus on the next turn of the event loop.
  await waitFor(() => expect(document.activeElement).toBe(box()));
}

const type = (text: string) => fireEvent.change(box(), { target: { value: text } });

afterEach(cleanup);

describe('matchingRows', () => {
  it.each([
    ['', ['France', 'Cameroun', 'Côte d’Ivoire', 'Congo']],
    ['an', ['France']],
    ['co', ['Congo']], // accents are letters of their own
    ['cô', ['Côte d’Ivoire']],
    ['zz', []],
  ])('keeps the rows whose lower-cased field contains %j', (text, names) => {
    expect(matchingRows(COUNTRIES, 'name', text).map((row) => row.name)).toEqual(names);
  });
});

describe('SearchableSelect', () => {
  it('opens on its title with the search box focused, the heading and every entry', async () => {
    renderSelect();
    expect(trigger().textContent).toBe('Countries');
    await open();
    expect(box().placeholder).toBe('Countries');
    expect(screen.getByRole('listbox', { name: 'Countries' })).toBeTruthy();
    expect(entries()).toEqual(['France', 'Cameroun', 'Côte d’Ivoire', 'Congo']);
  });

  it('lower-cases what is typed and filters on it, whatever the case', async () => {
    renderSelect();
    await open();
    type('CAM');
    expect([box().value, entries()]).toEqual(['cam', ['Cameroun']]);
    type('FRANCE');
    expect([box().value, entries()]).toEqual(['france', ['France']]);
  });

  it('says "No results found" when nothing matches; Escape closes and the next opening shows all rows', async () => {
    renderSelect();
    await open();
    type('xyz');
    expect([entries(), screen.getByRole('status').textContent]).toEqual([[], 'No results found']);

    fireEvent.keyDown(box(), { key: 'Escape' });
    expect(isOpen()).toBe(false);
    await waitFor(() => expect(document.activeElement).toBe(trigger()));

    await open();
    expect([box().value, entries()]).toEqual(['', ['France', 'Cameroun', 'Côte d’Ivoire', 'Congo']]);
    expect(screen.queryByText('No results found')).toBeNull();
  });

  it('reports a click on an entry as its integer id and kind, shows it and clears the search', async () => {
    const { onChoose } = renderSelect();
    await open();
    type('côte');
    fireEvent.click(screen.getByRole('option', { name: 'Côte d’Ivoire' }));
    expect(onChoose.mock.calls).toEqual([[{ id: 3, type: 'country' }]]);
    expect(isOpen()).toBe(false);
    expect(trigger().textContent).toBe('Côte d’Ivoire');
    await waitFor(() => expect(document.activeElement).toBe(trigger()));

    await open();
    expect(box().value).toBe('');
    expect(screen.getByRole('option', { name: 'Côte d’Ivoire' }).getAttribute('aria-selected')).toBe('true');
    expect(entries()).toHaveLength(4);
  });

  it('moves through the entries with the arrow keys and chooses with Enter', async () => {
    const { onChoose } = renderSelect();
    await open();
    type('c');
    expect(entries()).toEqual(['France', 'Cameroun', 'Côte d’Ivoire', 'Congo']);
    expect(box().getAttribute('aria-activedescendant')).toBe(screen.getByRole('option', { name: 'France' }).id);
    for (let step = 0; step < 5; step++) fireEvent.keyDown(box(), { key: 'ArrowDown' }); // stops at the last entry
    expect(box().getAttribute('aria-activedescendant')).toBe(screen.getByRole('option', { name: 'Congo' }).id);
    fireEvent.keyDown(box(), { key: 'ArrowUp' });
    fireEvent.keyDown(box(), { key: 'Enter' });
    expect(onChoose.mock.calls).toEqual([[{ id: 3, type: 'country' }]]);
    expect(trigger().textContent).toBe('Côte d’Ivoire');
  });

  it('stays open when the search box is clicked', async () => {
    renderSelect();
    await open();
    fireEvent.pointerDown(box());
    fireEvent.mouseDown(box());
    fireEvent.click(box());
    expect(isOpen()).toBe(true);
  });

  it('shows a new set of rows whole, dropping the search text', async () => {
    const { rerender } = renderSelect();
    await open();
    type('fr');
    act(() => rerender([{ id: 9, name: 'Gabon' }, { id: 10, name: 'Ghana' }]));
    expect([box().value, entries()]).toEqual(['', ['Gabon', 'Ghana']]);
  });
});
