import { cleanup, render, screen, waitFor } from '@testing-library/react';
import { giveElementsSize } from '../testing/test-app';
import { VirtualList } from './virtual-list';

// A 600 px view over rows of 80 px.
beforeEach(() => giveElementsSize(600, 80));
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const ITEMS = Array.from({ length: 1000 }, (_, index) => ({ id: 5000 + index, name: `row ${index}` }));

function renderList(scrollToIndex?: number) {
  const list = (index?: number) => (
    <VirtualList
      items={ITEMS}
      label="rows"
      estimateSize={80}
      overscan={2}
      itemKey={(item) => item.id}
      scrollToIndex={index}
      renderItem={(item, index) => <span data-row={index}>{item.name}</span>}
    />
  );
  const view = render(list(scrollToIndex));
  return { moveTo: (index: number) => view.rerender(list(index)) };
}

const shownRows = () => screen.getAllByRole('listitem').map((item) => Number(item.getAttribute('data-index')));
const scroller = () => screen.getByRole('list', { name: 'rows' }).parentElement!;

describe('VirtualList', () => {
  it('holds only the rows in view and a few beyond, each given its item and index', () => {
    renderList();
    expect(shownRows()).toEqual([0, 1, 2, 3, 4, 5, 6, 7, 8, 9]);
    expect(screen.getByText('row 3').getAttribute('data-row')).toBe('3');
    expect(screen.getByRole('list', { name: 'rows' }).style.height).toBe(`${1000 * 80}px`);
  });

  it('brings the chosen row into view, and again whenever the choice changes', async () => {
    // jsdom lays out and scrolls nothing: the box gets the list's height, and a scroll that
    // moves it at once and reports it afterwards, as a browser does.
    vi.spyOn(HTMLElement.prototype, 'scrollHeight', 'get').mockReturnValue(1000 * 80);
    Element.prototype.scrollTo = function (this: Element, options?: ScrollToOptions | number) {
      this.scrollTop = (options as ScrollToOptions).top ?? 0;
      queueMicrotask(() => this.dispatchEvent(new Event('scroll')));
    };
    try {
      const list = renderList(500);
      // Just enough to show row 500 at the bottom of the view.
      expect(scroller().scrollTop).toBe(501 * 80 - 600);
      await waitFor(() => expect(shownRows()).toContain(500));
      list.moveTo(20);
      expect(scroller().scrollTop).toBe(20 * 80);
      await waitFor(() => expect(shownRows()).toContain(20));
    } finally {
      delete (Element.prototype as Partial<Element>).scrollTo;
    }
  });
});
