import { cleanup, render, screen } from '@testing-library/react';
import { loaderState } from './loader-state';
import { PageLoader } from './page-loader';

afterEach(cleanup);

describe('loaderState', () => {
  it.each([
    ['first fetch (or a retry)', { data: undefined, isFetching: true, isError: false }, true, 'home.waiting'],
    ['held back: no parent chosen or offline', { data: undefined, isFetching: false, isError: false }, true, 'home.search_not_found_pred_message'],
    ['failed after its retries', { data: undefined, isFetching: false, isError: true }, true, 'home.search_not_found_pred_message'],
    ['cached result fetched again', { data: [1], isFetching: true, isError: false }, false, 'home.waiting'],
    ['an empty result', { data: [], isFetching: false, isError: false }, false, 'home.search_not_found_pred_message'],
    ['failed refresh of a cached result', { data: [1], isFetching: false, isError: true }, true, 'home.search_not_found_pred_message'],
  ])('%s', (_, query, loading, messageKey) => {
    expect(loaderState(query)).toEqual({ loading, messageKey });
  });
});

describe('PageLoader', () => {
  it('shows the message over a pulsing skeleton of two title bars and eight pairs of lines', () => {
    render(<PageLoader message="Loading, please wait..." loading>content</PageLoader>);
    const status = screen.getByRole('status');
    expect(status.textContent).toBe('Loading, please wait...');
    expect(status.querySelectorAll('.animate-pulse')).toHaveLength(2 + 8 * 2);
    expect(screen.queryByText('content')).toBeNull();
  });

  it('shows the content once loaded', () => {
    render(<PageLoader message="Loading, please wait..." loading={false}>content</PageLoader>);
    expect(screen.getByText('content')).toBeTruthy();
    expect(screen.queryByRole('status')).toBeNull();
  });
});
