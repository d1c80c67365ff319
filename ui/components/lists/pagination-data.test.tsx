import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { I18nextProvider } from 'react-i18next';
import type { PageLinks, Pagination } from '../../data/paged-query';
import { PaginationData } from './pagination-data';
import { translatorFor } from './test-translators';

const BUTTONS = ['1ère page', 'previous', 'next', 'Dernière page'] as const;

function Harness({ pagination, onPageRequest }: { pagination: Pagination; onPageRequest: () => void }) {
  const [translator] = useState(() => translatorFor('en'));
  return (
    <I18nextProvider i18n={translator}>
      <PaginationData pagination={pagination} onPageRequest={onPageRequest} />
    </I18nextProvider>
  );
}

const paged = (total: number, perPage: number, currentPage: number, links: PageLinks): Pagination => ({
  meta: { total, perPage, currentPage, totalPages: Math.ceil(total / perPage) },
  links,
});

afterEach(cleanup);

describe('PaginationData', () => {
  it.each([
    ['the first of three', paged(30, 12, 1, { first: null, prev: null, next: 2, last: 3 }), 'Page 1 / 3', [null, null, 2, 3]],
    ['a middle page', paged(30, 12, 2, { first: 1, prev: 1, next: 3, last: 3 }), 'Page 2 / 3', [1, 1, 3, 3]],
    // The last-page link stays set on the last page and reloads it.
    ['the last page', paged(30, 12, 3, { first: 1, prev: 2, next: null, last: 3 }), 'Page 3 / 3', [1, 2, null, 3]],
    ['the only page', paged(7, 12, 1, { first: null, prev: null, next: null, last: null }), 'Page 1 / 1', [null, null, null, null]],
    ['no rows', paged(0, 12, 1, { first: null, prev: null, next: null, last: null }), 'Page 1 / 0', [null, null, null, null]],
    ['a page past the end', paged(30, 50, 5, { first: 1, prev: 4, next: null, last: null }), 'Page 5 / 1', [1, 4, null, null]],
  ])('on %s, moves by the links and disables the missing ones', (_, pagination, text, targets) => {
    const onPageRequest = vi.fn();
    render(<Harness pagination={pagination} onPageRequest={onPageRequest} />);
    expect(screen.getByText(/^Page /).textContent).toBe(text);

    const buttons = BUTTONS.map((name) => screen.getByRole<HTMLButtonElement>('button', { name }));
    expect(buttons.map((button) => (button.disabled ? null : 'enabled'))).toEqual(targets.map((page) => (page === null ? null : 'enabled')));
    for (const button of buttons) fireEvent.click(button);
    const perPage = pagination.meta.perPage;
    expect(onPageRequest.mock.calls).toEqual(targets.filter((page) => page !== null).map((page) => [{ page, per_page: perPage }]));
  });

  it('keeps the page number when the page size changes, and shows a size not on offer', () => {
    const onPageRequest = vi.fn();
    render(<Harness pagination={paged(100, 12, 5, { first: 1, prev: 4, next: 6, last: 9 })} onPageRequest={onPageRequest} />);
    const picker = screen.getByRole('button', { name: /Lines per page/ });
    expect(picker.textContent).toBe('12');

    fireEvent.keyDown(picker, { key: 'Enter' });
    const sizes = screen.getAllByRole('menuitemradio');
    expect(sizes.map((item) => [item.textContent, item.getAttribute('aria-checked')])).toEqual(
      ['10', '20', '30', '40', '50', '100', '150', '200', '500', '1000', '2000', '5000'].map((size) => [size, 'false']),
    );
    fireEvent.click(screen.getByRole('menuitemradio', { name: '50' }));
    expect(onPageRequest.mock.calls).toEqual([[{ per_page: 50, page: 5 }]]);
  });
});
