import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { AppErrorBoundary } from './error-boundary';

let failing = true;

function Page() {
  if (failing) throw new Error('Permission denied: /secret');
  return <p>page shown</p>;
}

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe('AppErrorBoundary', () => {
  it('shows the error page with the component stack, and Retry renders the tree again', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    render(
      <AppErrorBoundary>
        <Page />
      </AppErrorBoundary>,
    );
    expect(screen.getByRole('heading').textContent).toBe('A system error has occurred.');
    expect(screen.getByText('Permission denied: /secret')).toBeTruthy();
    expect(screen.getByRole('alert').querySelector('pre')?.textContent).toMatch(/Page/);

    failing = false;
    fireEvent.click(screen.getByRole('button', { name: 'Retry' }));
    expect(screen.getByText('page shown')).toBeTruthy();
  });
});
