// @ts-check
// The notifications in the real program: fetched from the local content server (its
// messages.json, read on each request), listed for the French and the English reader, read,
// deleted, viewed; hostile markup stays inert; the server's later copies never undo a mark.
import assert from 'node:assert/strict';
import { writeFile } from 'node:fs/promises';
import path from 'node:path';
import { after, describe, it } from 'node:test';
import { click, screenshot, waitFor } from './harness.mjs';
import { answerDialog, CONFIRM_DIALOG, dialogButtons, openPanel, switchLanguage, toggleTheme } from './header-controls.mjs';
import { pickLanguage } from './reader.mjs';
import { runningProgram } from './suite.mjs';
import { recordingOpener } from './system-opener.mjs';

/** @typedef {import('puppeteer-core').Page} Page */

const WAIT_MS = 15_000;
const BELL = '[data-notification-bell]';
const PANEL = '[data-notification-panel]';
const BELL_PANEL = { button: BELL, panel: PANEL };

const HOSTILE =
  '<p>Message piégé <script>window.__pwned = "script"</script><img src="x" onerror="window.__pwned = \'img\'">' +
  '<a href="javascript:window.__pwned = \'link\'">lien</a> fin.</p>';

/** @param {number} id @param {string} langue @param {string} audience @param {string} content @param {string} date @param {string | null} [url] */
const record = (id, langue, audience, content, date, url = null) => ({
  id,
  langue,
  web_translation: audience,
  type: 'server',
  is_active: true,
  content,
  url,
  created_at: date,
  updated_at: date,
});

const HYMNS_ADDED = '<p>Douze chants dans le nouvel album — <em>twelve songs in the new hymn album</em></p>';

const MESSAGES = [
  record(201, 'fr-fr', 'fr', '<p>Bienvenue dans <strong>Prophet Tobrenn</strong> : toutes les prédications se lisent hors connexion.</p>', '2025-03-10T09:30:00.000Z'),
  record(202, 'fr-fr', 'fr', '<p>Une question ? Écrivez à support@prophettobrenn.org ou lisez la page d’aide.</p>', '2025-03-08T14:00:00.000Z', 'https://prophettobrenn.org/aide'),
  record(203, 'common', 'fr,en', '<p>Nouvel album de cantiques — <em>New hymn album</em></p>', '2025-03-05T08:00:00.000Z'),
  record(204, 'en-en', 'en', '<p>The English sermons now carry <em>verse links</em>.</p>', '2025-03-04T08:00:00.000Z'),
  record(205, 'fr-fr', 'fr', HOSTILE, '2025-03-03T08:00:00.000Z'),
  record(206, 'fr-fr', 'fr', '<p>Les cantiques de l’album 3 ont maintenant leurs enregistrements.</p>', '2025-03-01T08:00:00.000Z'),
  record(207, 'en-en', 'en', '<p>Maintenance of the download server tonight.</p>', '2025-02-20T08:00:00.000Z'),
];

/** @param {string} folder @param {object[]} messages */
const publish = (folder, messages) => writeFile(path.join(folder, 'messages.json'), JSON.stringify(messages, null, 2));

/** @param {Page} page */
const bellLabel = (page) => page.$eval(BELL, (bell) => bell.getAttribute('aria-label'));

/** Waits until the bell names itself `label`. @param {Page} page @param {string} label */
const waitForBell = (page, label) =>
  page.waitForFunction((selector, expected) => document.querySelector(selector)?.getAttribute('aria-label') === expected, { timeout: WAIT_MS }, BELL, label);

/** Chooses a tab of the open panel by its label. @param {Page} page @param {RegExp} label */
async function chooseTab(page, label) {
  const tabs = await page.$$(`${PANEL} [role="tab"]`);
  for (const tab of tabs) {
    if (label.test(await tab.evaluate((node) => node.textContent ?? ''))) {
      await tab.click();
      await page.waitForFunction((node) => node.getAttribute('aria-selected') === 'true', { timeout: WAIT_MS }, tab);
      return;
    }
  }
  throw new Error(`no tab ${label}`);
}

/** The ids listed in the open panel, in order. @param {Page} page */
const listed = (page) => page.$$eval(`${PANEL} [data-notification]`, (items) => items.map((item) => Number(item.getAttribute('data-notification'))));

/** @param {Page} page @param {number} id @param {string} part */
const inItem = (page, id, part) => click(page, `${PANEL} [data-notification="${id}"] ${part}`);

/** The stored records by id: content and marks. @param {Page} page */
const stored = (page) =>
  page.evaluate(() =>
    Object.fromEntries(
      /** @type {{ id: number, content: string, read_at?: string, deleted_at?: string }[]} */ (JSON.parse(localStorage.getItem('NOTIFICATIONS') ?? '[]')).map(
        (item) => [item.id, { content: item.content, read: Boolean(item.read_at), deleted: Boolean(item.deleted_at) }],
      ),
    ),
  );


describe('notifications', () => {
  const opener = recordingOpener();
  const program = runningProgram({
    languages: [],
    env: { PATH: `${opener.folder}:${process.env.PATH}` },
    prepare: (content) => publish(content.content, MESSAGES),
  });
  after(() => opener.remove());

  it("shows the French reader's messages behind the bell, newest first, their previews cut and inert", async () => {
    const { page } = program.app();
    await pickLanguage(page, 'fr-fr');
    await waitForBell(page, 'Notifications (5 non lu)');
    assert.equal(await page.$eval(`${BELL} [data-notification-badge]`, (badge) => badge.textContent), '5');

    await openPanel(page, BELL_PANEL);
    assert.deepEqual(await listed(page), [201, 202, 203, 205, 206]);
    const previews = await page.$$eval(`${PANEL} [data-notification-preview]`, (nodes) => nodes.map((node) => node.textContent));
    assert.deepEqual(previews.slice(0, 2), [
      'Bienvenue dans Prophet Tobrenn : toutes les prédic...',
      // The address across the cut stays whole.
      'Une question ? Écrivez à support@prophettobrenn.org...',
    ]);
    const hostile = await page.$eval(`${PANEL} [data-notification="205"] [data-notification-preview]`, (node) => ({
      text: node.textContent,
      elements: [...node.querySelectorAll('*')].map((element) => element.localName),
    }));
    assert.deepEqual(hostile, { text: 'Message piégé lien fin.', elements: ['span'] });
    const dates = await page.$$eval(`${PANEL} [data-notification-date]`, (nodes) => nodes.map((node) => node.textContent));
    assert.match(dates[0] ?? '', /^10 mars 2025,? (à )?\d\d:30$/);
    await screenshot(page, 'notifications-panel-light-fr');

    await toggleTheme(page, BELL_PANEL);
    await openPanel(page, BELL_PANEL);
    await screenshot(page, 'notifications-panel-dark-fr');
    await toggleTheme(page, BELL_PANEL);
    assert.equal(await page.evaluate(() => /** @type {any} */ (window).__pwned), undefined);
  });

  it('views a message: read without asking, its content in full, Close alone, or Confirm opening its address', async () => {
    const { page } = program.app();
    await openPanel(page, BELL_PANEL);
    await inItem(page, 205, '[data-notification-preview]');
    assert.deepEqual(await dialogButtons(page), ['Fermer']);
    const shown = await page.$eval(`${CONFIRM_DIALOG} [data-message]`, (message) => ({
      text: message.textContent,
      scripts: message.querySelectorAll('script').length,
      handlers: [...message.querySelectorAll('*')].flatMap((element) => element.getAttributeNames().filter((name) => name.startsWith('on'))),
      links: [...message.querySelectorAll('a')].map((link) => link.getAttribute('href')),
    }));
    assert.deepEqual(shown, { text: 'Message piégé lien fin.', scripts: 0, handlers: [], links: [null] });
    // The picture has tried to load and failed: had its handler survived, it would have run by now.
    await page.waitForFunction((selector) => document.querySelector(`${selector} img`)?.complete, { timeout: WAIT_MS }, CONFIRM_DIALOG);
    assert.equal(await page.evaluate(() => /** @type {any} */ (window).__pwned), undefined);
    await answerDialog(page, 'Fermer');
    await waitForBell(page, 'Notifications (4 non lu)');

    await openPanel(page, BELL_PANEL);
    await inItem(page, 202, '[data-notification-see]');
    assert.deepEqual(await dialogButtons(page), ['Annuler', 'Confirmer']);
    await screenshot(page, 'notifications-view');
    await answerDialog(page, 'Confirmer');
    assert.deepEqual(await opener.waitForCalls(1), ['1|https://prophettobrenn.org/aide']);
    await waitForBell(page, 'Notifications (3 non lu)');
  });

  it('marks one read and deletes one after the question; a declined question changes nothing', async () => {
    const { page } = program.app();
    await openPanel(page, BELL_PANEL);
    await inItem(page, 206, '[data-notification-read]');
    await answerDialog(page, 'Annuler');
    assert.equal(await bellLabel(page), 'Notifications (3 non lu)');
    await openPanel(page, BELL_PANEL);
    await inItem(page, 206, '[data-notification-read]');
    await answerDialog(page, 'Confirmer');
    await waitForBell(page, 'Notifications (2 non lu)');

    await openPanel(page, BELL_PANEL);
    await inItem(page, 201, '[data-notification-delete]');
    await answerDialog(page, 'Confirmer');
    await waitForBell(page, 'Notifications (1 non lu)');
    await openPanel(page, BELL_PANEL);
    // In the stored order, newest first as the last fetch sorted them.
    assert.deepEqual(await listed(page), [202, 203, 205, 206]);
    await chooseTab(page, /^non lu/);
    assert.deepEqual(await listed(page), [203]);
    await chooseTab(page, /^Supprimées/);
    assert.deepEqual(await listed(page), [201]);
  });

  it("keeps the reader's marks when the server changes its copies, and lists the English reader's messages", async () => {
    const { page } = program.app();
    const before = await stored(page);
    // Every message the reader marked is changed on the server, and one that is still unread.
    const changed = new Set([201, 202, 203, 205, 206]);
    const edited = MESSAGES.map((message) =>
      changed.has(message.id) ? { ...message, content: `<p>Modifié : ${message.id}</p>`, updated_at: '2025-04-01T00:00:00.000Z' } : message,
    ).map((message) => (message.id === 203 ? { ...message, content: HYMNS_ADDED } : message));
    const added = record(208, 'common', 'fr', '<p>Un nouveau message pour les lecteurs francophones.</p>', '2025-04-02T00:00:00.000Z');
    await publish(program.content().content, [...edited, added]);

    await switchLanguage(page, BELL_PANEL, 'en-en');
    await waitForBell(page, 'Notifications (3 unread)');
    const after = await stored(page);
    for (const id of [201, 202, 205, 206]) assert.deepEqual(after[id], before[id], `message ${id}, marked here, is as it was`);
    assert.deepEqual(after[203], { content: HYMNS_ADDED, read: false, deleted: false });
    assert.deepEqual(after[208], { content: added.content, read: false, deleted: false });

    await openPanel(page, BELL_PANEL);
    assert.deepEqual(await listed(page), [203, 204, 207]);
    await screenshot(page, 'notifications-panel-light-en');
    await toggleTheme(page, BELL_PANEL);
    await openPanel(page, BELL_PANEL);
    await screenshot(page, 'notifications-panel-dark-en');
    await toggleTheme(page, BELL_PANEL);
  });

  it('reads all and deletes all after the question, the messages of every language', async () => {
    const { page } = program.app();
    await openPanel(page, BELL_PANEL);
    await click(page, '[data-notification-read-all]');
    await answerDialog(page, 'Confirm');
    await waitForBell(page, 'Notifications (0 unread)');
    await openPanel(page, BELL_PANEL);
    assert.equal(await page.$eval('[data-notification-read-all]', (button) => /** @type {HTMLButtonElement} */ (button).disabled), true);
    await click(page, '[data-notification-delete-all]');
    await answerDialog(page, 'Confirm');

    await openPanel(page, BELL_PANEL);
    await waitFor(page, `${PANEL} p`);
    assert.equal(await page.$eval(`${PANEL} p`, (empty) => empty.textContent), 'No notification');
    assert.equal(await page.$eval('[data-notification-delete-all]', (button) => /** @type {HTMLButtonElement} */ (button).disabled), true);
    const marks = Object.values(await stored(page));
    assert.ok(marks.every((mark) => mark.read || mark.deleted), 'every stored message is read or deleted');
    assert.ok(marks.every((mark) => mark.deleted), 'every stored message is deleted');

    await switchLanguage(page, BELL_PANEL, 'fr-fr');
    await waitForBell(page, 'Notifications (0 non lu)');
    await openPanel(page, BELL_PANEL);
    await chooseTab(page, /^Supprimées/);
    // The fetch of the switch sorted them again: by reading date, else by deletion date.
    assert.deepEqual(await listed(page), [208, 203, 201, 206, 202, 205]);
  });
});
