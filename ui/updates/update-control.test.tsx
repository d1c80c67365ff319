import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { LanguageProvider } from '../i18n/language-provider';
import { installFakeHost, type FakeHost } from '../testing/fake-host';
import { resetApp, stubResizeObserver } from '../testing/test-app';
import { UpdateControl } from './update-control';
import { PROGRESS_EVENT } from './update-state';

const UPDATE = { version: '1.2.0', currentVersion: '1.1.3', date: '2025-03-01T10:00:00Z', body: 'Faster search' };

interface Deferred {
  readonly promise: Promise<unknown>;
  readonly resolve: (value: unknown) => void;
  readonly reject: (reason: unknown) => void;
}

function deferred(): Deferred {
  let resolve!: Deferred['resolve'];
  let reject!: Deferred['reject'];
  const promise = new Promise((ok, fail) => {
    resolve = ok;
    reject = fail;
  });
  return { promise, resolve, reject };
}

let host: FakeHost;
// Each check takes the next answer, the last one again and again: a value, or a function that
// throws or gives a promise.
let checks: unknown[];
let installation: Deferred;

function renderControl(...answers: unknown[]) {
  checks = answers;
  render(
    <LanguageProvider>
      <UpdateControl />
    </LanguageProvider>,
  );
}

beforeEach(() => {
  stubResizeObserver();
  installation = deferred();
  host = installFakeHost({
    commands: {
      'updater|check': () => {
        const next = checks.length > 1 ? checks.shift() : checks[0];
        return typeof next === 'function' ? (next as () => unknown)() : next;
      },
      'updater|download_and_install': () => installation.promise,
      'process|restart': () => null,
      'app|name': () => 'Prophet Tobrenn',
    },
  });
});
afterEach(() => {
  cleanup();
  host.dispose();
  vi.restoreAllMocks();
  resetApp();
});

const button = () => document.querySelector<HTMLButtonElement>('[data-update-button]');
const callsOf = (command: string) => host.calls.filter((call) => call.command === command).length;
const emit = (payload: unknown) => act(() => host.emit(PROGRESS_EVENT, payload));
const bar = (panel: HTMLElement) => within(panel).queryByRole('progressbar')?.getAttribute('aria-valuenow') ?? null;
const failing = (reason: unknown) => () => Promise.reject(reason);

const openPanel = async () => {
  fireEvent.click(button()!);
  return screen.findByRole('dialog');
};

// Opens the panel, presses install, confirms: the download is then under way.
async function startInstalling() {
  fireEvent.click(within(await openPanel()).getByRole('button', { name: 'Install the update' }));
  await waitFor(() => expect(document.querySelector('[data-update-panel]')).toBeNull());
  fireEvent.click(within(await screen.findByRole('dialog')).getByRole('button', { name: 'Confirm' }));
  await waitFor(() => expect(document.querySelector('[data-confirm-dialog]')).toBeNull());
  const panel = await openPanel();
  await waitFor(() => expect(bar(panel)).toBe('20'));
  return panel;
}

it('shows nothing when the check finds no update, nor when it fails without one', async () => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  renderControl(null);
  await waitFor(() => expect(callsOf('updater|check')).toBe(1));
  expect(button()).toBeNull();

  cleanup();
  renderControl(failing('Could not fetch a valid release JSON from the remote'));
  await waitFor(() => expect(console.error).toHaveBeenCalledWith('checking for updates error from server...', 'Could not fetch a valid release JSON from the remote'));
  expect(button()).toBeNull();
});

it('offers a found update with its badge, logs it, and checks again when pressed', async () => {
  const log = vi.spyOn(console, 'log').mockImplementation(() => {});
  renderControl(UPDATE);
  await waitFor(() => expect(button()).not.toBeNull());
  expect(button()!.getAttribute('aria-label')).toBe('A new version of the app is available.');
  expect(button()!.querySelector('[data-update-badge]')!.textContent).toBe('1');
  expect(log).toHaveBeenCalledWith('found update 1.2.0 from 2025-03-01T10:00:00Z with notes Faster search to update at 1.1.3 version');

  const panel = await openPanel();
  expect(callsOf('updater|check')).toBe(2);
  expect(within(panel).getByText('Prophet Tobrenn v1.2.0')).toBeTruthy();
  expect(within(panel).getByRole('button', { name: 'Install the update' })).toBeTruthy();
  expect(bar(panel)).toBeNull();
});

it('downloads after the question, fills the bar from one fifth, then restarts', async () => {
  renderControl(UPDATE);
  await waitFor(() => expect(button()).not.toBeNull());
  const panel = await startInstalling();
  // The mount, the first opening and the install button asked; the opening during the download did not.
  expect(callsOf('updater|check')).toBe(3);
  expect(callsOf('updater|download_and_install')).toBe(1);
  expect(within(panel).queryByRole('button', { name: 'Install the update' })).toBeNull();

  const steps: [unknown, string | null][] = [
    [{ event: 'Started', data: { contentLength: 1000 } }, '20'],
    [{ event: 'Progress', data: { chunkLength: 500 } }, '70'],
    [{ event: 'Progress', data: { chunkLength: 299 } }, '100'],
    [{ event: 'Progress', data: { chunkLength: 201 } }, '100'],
  ];
  for (const [event, value] of steps) {
    emit(event);
    expect(bar(panel)).toBe(value);
  }
  emit({ event: 'Finished' });
  expect(bar(panel)).toBeNull();
  expect(callsOf('process|restart')).toBe(0);
  installation.resolve(null);
  await waitFor(() => expect(callsOf('process|restart')).toBe(1));
});

it('keeps the bar at one fifth while the size is unknown', async () => {
  renderControl(UPDATE);
  await waitFor(() => expect(button()).not.toBeNull());
  const panel = await startInstalling();
  emit({ event: 'Started', data: { contentLength: null } });
  emit({ event: 'Progress', data: { chunkLength: 4096 } });
  expect(bar(panel)).toBe('20');
});

it.each([
  ['text as it came', 'The signature verification failed', '⚠️ The signature verification failed'],
  ['anything else as indented JSON', { code: 7 }, '⚠️ {\n  "code": 7\n}'],
])('shows a failed installation in the panel: %s', async (_, reason, shown) => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  // The host's rejections are text; anything else would come from the page's side of the bridge.
  const bridge = window.__HOST__!;
  const invoke = bridge.invoke.bind(bridge);
  vi.spyOn(bridge, 'invoke').mockImplementation((command, args) =>
    command === 'updater|download_and_install' ? installation.promise : invoke(command, args),
  );
  renderControl(UPDATE);
  await waitFor(() => expect(button()).not.toBeNull());
  const panel = await startInstalling();
  installation.reject(reason);
  await waitFor(() => expect(within(panel).getByText(shown, { normalizer: (text) => text })).toBeTruthy());
  expect(console.error).toHaveBeenCalledWith('updater logs', reason);
  expect(bar(panel)).toBeNull();
  expect(callsOf('process|restart')).toBe(0);

  // A new check offers the installation again; the error stays.
  fireEvent.click(button()!);
  await waitFor(() => expect(document.querySelector('[data-update-panel]')).toBeNull());
  const again = await openPanel();
  await waitFor(() => expect(within(again).getByRole('button', { name: 'Install the update' })).toBeTruthy());
  expect(within(again).getByText(shown, { normalizer: (text) => text })).toBeTruthy();
});

it('says "Failed to check updates" for a failed check without a message, and keeps it after a good check', async () => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  renderControl(UPDATE, failing(''), UPDATE);
  await waitFor(() => expect(button()).not.toBeNull());
  let panel = await openPanel();
  await waitFor(() => expect(within(panel).getByText('⚠️ Failed to check updates')).toBeTruthy());
  // The error status hides the install button; the update found before stays offered.
  expect(within(panel).queryByRole('button', { name: 'Install the update' })).toBeNull();

  fireEvent.click(button()!);
  await waitFor(() => expect(document.querySelector('[data-update-panel]')).toBeNull());
  panel = await openPanel();
  await waitFor(() => expect(within(panel).getByRole('button', { name: 'Install the update' })).toBeTruthy());
  expect(within(panel).getByText('⚠️ Failed to check updates')).toBeTruthy();
  expect(callsOf('updater|check')).toBe(4);
});

it.each([
  ['as the host names it', { 'app|name': () => 'Tobrenn Reader' }, 'Tobrenn Reader v1.2.0'],
  ['by its own name when the host does not say', {}, 'Prophet Tobrenn v1.2.0'],
])('names the product %s', async (_, commands, title) => {
  host.dispose();
  host = installFakeHost({ commands: { 'updater|check': () => UPDATE, ...commands } });
  renderControl();
  await waitFor(() => expect(button()).not.toBeNull());
  expect(within(await openPanel()).getByText(title)).toBeTruthy();
});
