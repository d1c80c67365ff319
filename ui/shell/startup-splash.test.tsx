import { act, cleanup, render, screen } from '@testing-library/react';
import { AppErrorBoundary } from './error-boundary';
import { StartupSplash, type Interface } from './startup-splash';

function Shown() {
  return <p>interface shown</p>;
}

// A load that the test settles when it wants.
function pendingLoad() {
  let settle: { resolve: (loaded: Interface) => void; reject: (reason: unknown) => void } | undefined;
  const promise = new Promise<Interface>((resolve, reject) => (settle = { resolve, reject }));
  return { load: () => promise, settle: settle! };
}

const splashShown = () => document.querySelector('[data-splash]') !== null;

beforeEach(() => {
  vi.useFakeTimers();
  document.body.insertAdjacentHTML('afterbegin', '<div id="initial-loader"></div>');
});

afterEach(() => {
  cleanup();
  document.getElementById('initial-loader')?.remove();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('StartupSplash', () => {
  it('takes over from the static loader and shows the interface 1000 ms later, its pictures prepared meanwhile', async () => {
    const prepare = vi.fn();
    render(<StartupSplash load={() => Promise.resolve({ App: Shown, prepare })} />);
    expect(document.getElementById('initial-loader')).toBeNull();
    expect(splashShown()).toBe(true);

    await act(() => vi.advanceTimersByTimeAsync(999));
    expect(prepare).toHaveBeenCalledTimes(1);
    expect(splashShown()).toBe(true);
    expect(screen.queryByText('interface shown')).toBeNull();

    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(splashShown()).toBe(false);
    expect(screen.getByText('interface shown')).toBeTruthy();
  });

  it('keeps the splash past 1000 ms while the interface is still loading', async () => {
    const { load, settle } = pendingLoad();
    render(<StartupSplash load={load} />);
    await act(() => vi.advanceTimersByTimeAsync(5000));
    expect(splashShown()).toBe(true);

    await act(async () => settle.resolve({ App: Shown, prepare: () => {} }));
    expect(screen.getByText('interface shown')).toBeTruthy();
  });

  it('shows a failed load on the error page, as a system error', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const { load, settle } = pendingLoad();
    render(
      <AppErrorBoundary>
        <StartupSplash load={load} />
      </AppErrorBoundary>,
    );
    await act(async () => settle.reject(new TypeError('Failed to fetch dynamically imported module: tobrenn://app/assets/app.js')));
    expect(screen.getByRole('heading').textContent).toBe('A system error has occurred.');
  });
});
