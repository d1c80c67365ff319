import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { endScrolling, giveElementsSize, scrollLikeABrowser as scrollWithHeight } from '../testing/test-app';
import { VirtualList } from './virtual-list';

// A 600 px view over rows of 80 px: seven rows a page, the last one kept in sight.
beforeEach(() => giveElementsSize(600, 80));
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const ITEMS = Array.from({ length: 1000 }, (_, index) => ({ id: 5000 + index, name: `row ${index}` }));
const activated = vi.fn<(item: (typeof ITEMS)[number], index: number) => void>();
afterEach(() => activated.mockReset());

function renderList(selectedIndex?: number) {
  const list = (index?: number) => (
    <VirtualList
      items={ITEMS}
      label="rows"
      estimateSize={80}
      overscan={2}
      itemKey={(item) => item.id}
      selectedIndex={index}
      onActivate={activated}
      renderItem={(item, index) => <span data-row={index}>{item.name}</span>}
    />
  );
  const view = render(list(selectedIndex));
  return { moveTo: (index: number) => view.rerender(list(index)) };
}

const shownRows = () => screen.getAllByRole('option').map((item) => Number(item.getAttribute('data-index')));
const listbox = () => screen.getByRole('listbox', { name: 'rows' });
const activeRow = () => {
  const id = listbox().getAttribute('aria-activedescendant');
  return id === null ? null : Number(id.slice(id.lastIndexOf('-') + 1));
};

// jsdom lays out and scrolls nothing: the box gets the list's height.
const scrollLikeABrowser = () => scrollWithHeight(1000 * 80);
afterEach(endScrolling);
const press = (...keys: string[]) => keys.forEach((key) => fireEvent.keyDown(listbox(), { key }));

describe('VirtualList', () => {
  it('holds only the rows in view and a few beyond, each given its item and index', () => {
    renderList();
    expect(shownRows()).toEqual([0, 1, 2, 3, 4, 5, 6, 7, 8, 9]);
    expect(screen.getByText('row 3').getAttribute('data-row')).toBe('3');
    expect((listbox().firstElementChild as HTMLElement).style.height).toBe(`${1000 * 80}px`);
  });

  it('brings the chosen row into view, and again whenever the choice changes', async () => {
    scrollLikeABrowser();
    const list = renderList(500);
    // Just enough to show row 500 at the bottom of the view.
    expect(listbox().scrollTop).toBe(501 * 80 - 600);
    await waitFor(() => expect(shownRows()).toContain(500));
    expect(document.querySelector('[aria-selected="true"]')?.getAttribute('data-index')).toBe('500');
    list.moveTo(20);
    expect(listbox().scrollTop).toBe(20 * 80);
    await waitFor(() => expect(shownRows()).toContain(20));
  });

  // Regression: every row was a button of its own, 500 tab stops in the sermon list.
  it('is one tab stop: the rows themselves take no focus', () => {
    renderList();
    expect(listbox().tabIndex).toBe(0);
    expect(document.querySelectorAll('[tabindex], button, a')).toHaveLength(1);
  });

  it.each([
    ['the first press of Down makes the first row active', [], ['ArrowDown'], 0],
    ['Down and Up step', [], ['ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowUp'], 1],
    ['Up stops at the first row', [], ['ArrowDown', 'ArrowUp', 'ArrowUp'], 0],
    ['End and Home', [], ['End', 'ArrowDown', 'Home'], 0],
    ['End stops at the last row', [], ['End', 'ArrowDown'], 999],
    ['Page Down moves a view less one row', [], ['ArrowDown', 'PageDown', 'PageDown'], 12],
    ['Page Up stops at the first row', [], ['End', 'PageUp'], 993],
    ['the keyboard starts from the chosen row', [40], ['ArrowDown'], 41],
  ])('%s, and brings it into view', async (_, selected, keys, expected) => {
    scrollLikeABrowser();
    renderList(selected[0]);
    fireEvent.focus(listbox());
    press(...keys);
    expect(activeRow()).toBe(expected);
    await waitFor(() => expect(document.querySelector('[data-active]')?.getAttribute('data-index')).toBe(String(expected)));
  });

  it.each([['Enter'], [' ']])('chooses the active row with %j, and a row with a click', (key) => {
    renderList();
    press('ArrowDown', 'ArrowDown', key);
    expect(activated).toHaveBeenCalledWith(ITEMS[1], 1);
    fireEvent.click(screen.getByText('row 4'));
    expect(activated).toHaveBeenLastCalledWith(ITEMS[4], 4);
    expect(activeRow()).toBe(4);
  });

  it('chooses nothing before a row is active, and leaves keys with a modifier alone', () => {
    renderList();
    press('Enter');
    fireEvent.keyDown(listbox(), { key: 'ArrowDown', ctrlKey: true });
    expect(activated).not.toHaveBeenCalled();
    expect(activeRow()).toBeNull();
  });
});
