import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import type { ColumnDef } from '@tanstack/react-table';
import { useState } from 'react';
import { I18nextProvider } from 'react-i18next';
import { DataTable } from './data-table';
import { SortableHeader } from './sortable-header';
import { translatorFor } from './test-translators';

interface Song {
  readonly id: number;
  readonly title: string;
}

const columns: ColumnDef<Song, string>[] = [
  {
    accessorKey: 'title',
    header: ({ column }) => <SortableHeader column={column} title="Title" />,
    cell: ({ row }) => `${row.original.title}#${row.original.id}`,
  },
  { id: 'actions', cell: () => null },
];

const numbered = (count: number): Song[] => Array.from({ length: count }, (_, i) => ({ id: i + 1, title: `song ${i + 1}` }));

function Harness({ data, language = 'en', onSearch }: { data?: Song[]; language?: string; onSearch?: (text: string) => void }) {
  const [search, setSearch] = useState('');
  const [translator] = useState(() => translatorFor(language));
  return (
    <I18nextProvider i18n={translator}>
      <DataTable
        columns={columns}
        data={data}
        search={search}
        onSearchChange={(text) => {
          setSearch(text);
          onSearch?.(text);
        }}
        placeholderKey="table.filter_by_title"
      />
    </I18nextProvider>
  );
}

const bodyRows = () => within(screen.getAllByRole('rowgroup')[1]!).getAllByRole<HTMLTableRowElement>('row');
const shownTitles = () => bodyRows().map((row) => row.cells[0]!.textContent);
const pageText = () => screen.getByText(/^Page /).textContent;
const navButton = (name: string) => screen.getByRole<HTMLButtonElement>('button', { name });
const enabled = () => ['1ère page', 'previous', 'next', 'Dernière page'].map((name) => !navButton(name).disabled);

function choosePageSize(size: number) {
  fireEvent.keyDown(screen.getByRole('button', { name: /Lines per page/ }), { key: 'Enter' });
  fireEvent.click(screen.getByRole('menuitemradio', { name: String(size) }));
}

afterEach(cleanup);

describe('DataTable', () => {
  it.each([
    ['no rows', []],
    ['rows not loaded yet', undefined],
  ])('with %s shows one "No results." row, 0 rows, Page 1 / 0 and no way to move', (_, data) => {
    render(<Harness data={data} />);
    const [row] = bodyRows();
    expect(bodyRows()).toHaveLength(1);
    expect(row!.cells).toHaveLength(1);
    expect(row!.cells[0]!.colSpan).toBe(2);
    expect(row!.textContent).toBe('No results.');
    expect(screen.getByText('0 row(s)')).toBeTruthy();
    expect(pageText()).toBe('Page 1 / 0');
    expect(enabled()).toEqual([false, false, false, false]);
  });

  it('pages through rows in memory and disables the buttons that lead nowhere', () => {
    render(<Harness data={numbered(25)} />);
    expect([shownTitles().length, shownTitles()[0], pageText(), enabled()]).toEqual([10, 'song 1#1', 'Page 1 / 3', [false, false, true, true]]);
    expect(screen.getByText('25 row(s)')).toBeTruthy();

    fireEvent.click(navButton('next'));
    expect([shownTitles()[0], pageText(), enabled()]).toEqual(['song 11#11', 'Page 2 / 3', [true, true, true, true]]);

    // From the second page, the first-page button goes back and is then disabled.
    fireEvent.click(navButton('1ère page'));
    expect([shownTitles()[0], pageText(), enabled()]).toEqual(['song 1#1', 'Page 1 / 3', [false, false, true, true]]);

    fireEvent.click(navButton('Dernière page'));
    expect([shownTitles(), pageText(), enabled()]).toEqual([
      ['song 21#21', 'song 22#22', 'song 23#23', 'song 24#24', 'song 25#25'],
      'Page 3 / 3',
      [true, true, false, false],
    ]);
    fireEvent.click(navButton('previous'));
    expect(pageText()).toBe('Page 2 / 3');
  });

  it('keeps the first row of the page in view when the page size changes', () => {
    render(<Harness data={numbered(25)} />);
    fireEvent.click(navButton('Dernière page'));
    choosePageSize(20);
    expect([pageText(), shownTitles()[0], shownTitles().length]).toEqual(['Page 2 / 2', 'song 21#21', 5]);
    expect(screen.getByRole('button', { name: /Lines per page/ }).textContent).toBe('20');
  });

  it('sorts ascending first, then alternates, keeping the loaded order of equal titles', () => {
    const data = [
      { id: 1, title: 'b' },
      { id: 2, title: 'a' },
      { id: 3, title: 'b' },
      { id: 4, title: 'a' },
      { id: 5, title: 'c' },
    ];
    render(<Harness data={data} />);
    const header = screen.getByRole('columnheader', { name: 'Title' });
    expect(shownTitles()).toEqual(['b#1', 'a#2', 'b#3', 'a#4', 'c#5']);

    const steps = Array.from({ length: 4 }, () => {
      fireEvent.click(within(header).getByRole('button'));
      return [header.getAttribute('aria-sort'), shownTitles()];
    });
    const ascending = ['a#2', 'a#4', 'b#1', 'b#3', 'c#5'];
    const descending = ['c#5', 'b#1', 'b#3', 'a#2', 'a#4'];
    expect(steps).toEqual([
      ['ascending', ascending],
      ['descending', descending],
      ['ascending', ascending],
      ['descending', descending],
    ]);
  });

  it('sorts every loaded row, not only the page, and returns to the first page', () => {
    render(<Harness data={numbered(12).reverse()} />);
    fireEvent.click(navButton('next'));
    expect(shownTitles()).toEqual(['song 2#2', 'song 1#1']);
    fireEvent.click(screen.getByRole('button', { name: 'Title' }));
    expect([pageText(), shownTitles()[0]]).toEqual(['Page 1 / 2', 'song 1#1']);
  });

  it('returns to the first page when new rows arrive', () => {
    const { rerender } = render(<Harness data={numbered(25)} />);
    fireEvent.click(navButton('Dernière page'));
    rerender(<Harness data={numbered(30)} />);
    expect([pageText(), shownTitles()[0]]).toEqual(['Page 1 / 3', 'song 1#1']);
  });

  it('reports every keystroke of the filter box without filtering the loaded rows', () => {
    const onSearch = vi.fn();
    render(<Harness data={numbered(3)} onSearch={onSearch} />);
    const box = screen.getByRole<HTMLInputElement>('textbox', { name: 'Filter by title...' });
    fireEvent.change(box, { target: { value: 's' } });
    fireEvent.change(box, { target: { value: 'so' } });
    expect(onSearch.mock.calls).toEqual([['s'], ['so']]);
    expect(box.value).toBe('so');
    expect(shownTitles()).toHaveLength(3);
  });

  it.each([
    ['en', ['1ère page', 'previous', 'next', 'Dernière page'], 'Lines per page', '3 row(s)'],
    ['fr', ['1ère page', 'précédent', 'suivant', 'Dernière page'], 'Lignes par page', '3 line(s)'],
  ])('labels its bar in %s, first and last page always in French', (language, buttons, perPage, count) => {
    render(<Harness data={numbered(3)} language={language} />);
    for (const name of buttons) expect(navButton(name)).toBeTruthy();
    expect(screen.getByText(perPage)).toBeTruthy();
    expect(screen.getByText(count)).toBeTruthy();
  });
});
