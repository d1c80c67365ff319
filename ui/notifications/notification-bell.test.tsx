import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { LanguageProvider } from '../i18n/language-provider';
import { installFakeHost, type FakeHost } from '../testing/fake-host';
import { message } from '../testing/notification-fixture';
import { resetApp, stubResizeObserver } from '../testing/test-app';
import { messageDate } from './notification-item';
import { NotificationBell } from './notification-bell';
import { readNotifications, writeNotifications, type NotificationRecord } from './notification-store';

const READ = '2025-02-01T00:00:00.000Z';

let host: FakeHost;

function renderBell(records: readonly NotificationRecord[], language: { lang: string; tr: string } = { lang: 'fr-fr', tr: 'fr' }) {
  localStorage.setItem('defauttLangue', JSON.stringify({ name: language.tr, ...language }));
  writeNotifications(records);
  render(
    <LanguageProvider>
      <NotificationBell />
    </LanguageProvider>,
  );
}

beforeEach(() => {
  stubResizeObserver();
  host = installFakeHost({ commands: { 'shell|open': () => null } });
});
afterEach(() => {
  cleanup();
  host.dispose();
  vi.restoreAllMocks();
  resetApp();
});

const bell = () => document.querySelector<HTMLButtonElement>('[data-notification-bell]')!;
const bellBadge = () => bell().querySelector('[data-notification-badge]')?.textContent ?? null;
const openPanel = async () => {
  fireEvent.click(bell());
  return screen.findByRole('dialog');
};
const chooseTab = (panel: HTMLElement, name: RegExp) => fireEvent.mouseDown(within(panel).getByRole('tab', { name }), { button: 0 });
const listedIds = (panel: HTMLElement) => [...panel.querySelectorAll<HTMLElement>('[data-notification]')].map((item) => item.dataset.notification);
const item = (panel: HTMLElement, id: number) => panel.querySelector<HTMLElement>(`[data-notification="${id}"]`)!;
const answerDialog = async (name: string) => fireEvent.click(within(await screen.findByRole('dialog')).getByRole('button', { name }));

describe('the bell', () => {
  it('counts the unread messages of the interface language in its name and badge, "99+" above 99', async () => {
    // Without content they count but do not show, which keeps 150 items out of the list.
    const many = Array.from({ length: 150 }, (_, index) => message(index + 1, { content: undefined }));
    renderBell([...many, message(900, { read_at: READ }), message(901, { web_translation: 'en' })]);
    expect(bell().getAttribute('aria-label')).toBe('Notifications (150 non lu)');
    expect(bellBadge()).toBe('99+');
    const panel = await openPanel();
    expect(within(panel).getByRole('tab', { name: /non lu/ }).textContent).toBe('non lu150');
  });

  it.each([
    [[message(1, { web_translation: 'fr,en' }), message(2, { web_translation: 'en' })], 'Notifications (2 unread)', '2'],
    [[message(1, { web_translation: 'en', read_at: READ }), message(2, { web_translation: 'fr' })], 'Notifications (0 unread)', null],
  ])('names itself in English with the count of the English records (%#)', (records, label, badge) => {
    renderBell(records, { lang: 'en-en', tr: 'en' });
    expect(bell().getAttribute('aria-label')).toBe(label);
    expect(bellBadge()).toBe(badge);
  });

  it('shows a fetch stored while it is mounted', () => {
    renderBell([]);
    act(() => writeNotifications([message(1)]));
    expect(bellBadge()).toBe('1');
  });
});

describe('the panel', () => {
  const RECORDS = [
    message(1, { content: '<p>Nouvelle <strong>version</strong> des cantiques</p>' }),
    message(2, { content: 'Réunion de prière', read_at: READ }),
    message(3, { content: 'Annonce retirée', deleted_at: READ }),
    message(4, { content: 'Lue puis supprimée', read_at: READ, deleted_at: READ }),
    message(5, { content: undefined }),
    message(6, { content: 'English only', web_translation: 'en' }),
  ];

  it('lists the records of each tab, never one without content nor one of another language', async () => {
    renderBell(RECORDS);
    const panel = await openPanel();
    expect(listedIds(panel)).toEqual(['1', '2']);
    chooseTab(panel, /non lu/);
    expect(listedIds(panel)).toEqual(['1']);
    chooseTab(panel, /Supprimées/);
    expect(listedIds(panel)).toEqual(['3', '4']);
  });

  it('keeps the records whose text holds the search, in any case, once typing pauses', async () => {
    renderBell(RECORDS);
    const panel = await openPanel();
    const search = within(panel).getByRole('textbox', { name: 'Chercher' });
    fireEvent.change(search, { target: { value: 'PRIÈRE' } });
    expect(listedIds(panel)).toEqual(['1', '2']);
    await waitFor(() => expect(listedIds(panel)).toEqual(['2']));
    // The markup is not searched.
    fireEvent.change(search, { target: { value: 'strong' } });
    await waitFor(() => expect(within(panel).getByText('Aucune notification')).toBeTruthy());
  });

  it('shows the preview bold when unread, its whole text as tooltip, and the date the French way', async () => {
    renderBell([message(1, { content: `<p>${'Très long message '.repeat(5)}</p>`, updated_at: '2025-01-06T08:00:00.000Z' }), message(2, { read_at: READ })]);
    const panel = await openPanel();
    const preview = item(panel, 1).querySelector<HTMLElement>('[data-notification-preview]')!;
    expect(preview.textContent).toBe('Très long message Très long message Très long mess...');
    expect(preview.dataset.unread).toBe('true');
    fireEvent.focus(preview);
    expect((await screen.findByRole('tooltip')).textContent).toBe('Très long message '.repeat(5));
    expect(item(panel, 2).querySelector<HTMLElement>('[data-notification-preview]')!.dataset.unread).toBeUndefined();
    expect(item(panel, 1).querySelector('[data-notification-date]')!.textContent).toBe(messageDate('2025-01-06T08:00:00.000Z'));
    expect(within(item(panel, 1)).getAllByRole('button').map((button) => button.getAttribute('aria-label'))).toEqual([
      null,
      'Voir',
      'Marquer comme lu',
      'Supprimées',
    ]);
    expect(within(item(panel, 2)).getAllByRole('button').map((button) => button.getAttribute('aria-label'))).toEqual([null, 'Voir', 'Supprimées']);
  });

  it('marks one read or deletes it after the question, and does nothing when declined', async () => {
    renderBell([message(1), message(2)]);
    fireEvent.click(within(item(await openPanel(), 1)).getByRole('button', { name: 'Marquer comme lu' }));
    await waitFor(() => expect(document.querySelector('[data-notification-panel]')).toBeNull());
    await answerDialog('Confirmer');
    await waitFor(() => expect(bellBadge()).toBe('1'));
    expect(readNotifications().find((record) => record.id === 1)?.read_at).toEqual(expect.any(String));

    fireEvent.click(within(item(await openPanel(), 2)).getByRole('button', { name: 'Supprimées' }));
    await answerDialog('Annuler');
    expect(readNotifications().find((record) => record.id === 2)?.deleted_at).toBeUndefined();
    fireEvent.click(within(item(await openPanel(), 2)).getByRole('button', { name: 'Supprimées' }));
    await answerDialog('Confirmer');
    await waitFor(() => expect(bellBadge()).toBeNull());
    expect(readNotifications().find((record) => record.id === 2)?.deleted_at).toEqual(expect.any(String));
  });
});

describe('read all and delete all', () => {
  const buttons = (panel: HTMLElement) => ({
    readAll: within(panel).getByRole<HTMLButtonElement>('button', { name: 'Tout lire' }),
    deleteAll: within(panel).getByRole<HTMLButtonElement>('button', { name: 'Tout supprimer' }),
  });

  it.each([
    ['an unread listed record enables both', [message(1)], false, false],
    ['only read listed records: delete all alone', [message(1, { read_at: READ })], true, false],
    ['only deleted listed records: neither', [message(1, { deleted_at: READ }), message(2, { web_translation: 'en' })], true, true],
    ['unread records of another language only: delete all alone', [message(1, { read_at: READ }), message(2, { web_translation: 'en' })], true, false],
  ])('%s', async (_, records, readAllDisabled, deleteAllDisabled) => {
    renderBell(records);
    const { readAll, deleteAll } = buttons(await openPanel());
    expect([readAll.disabled, deleteAll.disabled]).toEqual([readAllDisabled, deleteAllDisabled]);
  });

  it('act on every stored record, those of other languages too, after the question', async () => {
    renderBell([message(1), message(2, { web_translation: 'en' }), message(3, { read_at: READ })]);
    fireEvent.click(buttons(await openPanel()).readAll);
    await answerDialog('Confirmer');
    await waitFor(() => expect(bellBadge()).toBeNull());
    expect(readNotifications().map((record) => Boolean(record.read_at))).toEqual([true, true, true]);

    fireEvent.click(buttons(await openPanel()).deleteAll);
    await answerDialog('Confirmer');
    await waitFor(() => expect(readNotifications().map((record) => Boolean(record.deleted_at))).toEqual([true, true, true]));
    const panel = await openPanel();
    expect(within(panel).getByText('Aucune notification')).toBeTruthy();
    chooseTab(panel, /Supprimées/);
    expect(listedIds(panel)).toEqual(['1', '3']);
  });
});

describe('viewing a message', () => {
  const HOSTILE =
    '<p>Salut <img src="x" onerror="window.__pwned = 1"><a href="javascript:window.__pwned = 2">ici</a><script>window.__pwned = 3</script></p>';

  afterEach(() => {
    delete (window as { __pwned?: unknown }).__pwned;
  });

  const view = async (id: number) => {
    const panel = await openPanel();
    fireEvent.click(item(panel, id).querySelector('[data-notification-preview]')!);
    const dialog = await screen.findByRole('dialog');
    return dialog;
  };

  it('marks it read without asking and shows its content with Close alone when it has no address', async () => {
    renderBell([message(1, { content: '<p>Le <em>contenu</em> entier</p>' })]);
    const dialog = await view(1);
    expect(readNotifications()[0]!.read_at).toEqual(expect.any(String));
    expect(dialog.querySelector('[data-message]')!.innerHTML).toBe('<p>Le <em>contenu</em> entier</p>');
    expect(within(dialog).getAllByRole('button').map((button) => button.textContent)).toEqual(['Fermer']);
  });

  it.each([
    ['a web address is opened', 'https://prophettobrenn.org/aide', [{ path: 'https://prophettobrenn.org/aide' }]],
    ['a script address is not', 'javascript:alert(1)', []],
    ['a file is not', 'file:///etc/passwd', []],
  ])('offers Confirm and Cancel when it has an address: %s', async (_, url, opened) => {
    renderBell([message(1, { url })]);
    const dialog = await view(1);
    expect(within(dialog).getAllByRole('button').map((button) => button.textContent)).toEqual(['Annuler', 'Confirmer']);
    fireEvent.click(within(dialog).getByRole('button', { name: 'Confirmer' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(host.calls.filter((call) => call.command === 'shell|open').map((call) => call.args)).toEqual(opened);
  });

  it('shows hostile markup inert, in the preview as in the full view', async () => {
    renderBell([message(1, { content: HOSTILE })]);
    const panel = await openPanel();
    const preview = item(panel, 1).querySelector('[data-notification-preview]')!;
    expect(preview.innerHTML).toBe('<span>Salut ici</span>');
    fireEvent.click(preview);
    const shown = (await screen.findByRole('dialog')).querySelector('[data-message]')!;
    expect(shown.querySelector('script')).toBeNull();
    expect(shown.querySelector('img')?.getAttribute('onerror')).toBeFalsy();
    expect(shown.querySelector('a')?.getAttribute('href')).toBeFalsy();
    expect((window as { __pwned?: unknown }).__pwned).toBeUndefined();
  });
});
