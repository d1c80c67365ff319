// @ts-check
// Hostile content in every field the program shows as HTML or prints: the shipped databases are
// rewritten with the payloads of ui/testing/hostile-payloads.json before anything reads them, and
// the content server sends them as notifications. On every screen and in both PDFs, no payload
// runs (the global it would set stays unset), nothing goes to the outside host the payloads name,
// and the page still works.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';
import { after, describe, it } from 'node:test';
import Database from 'better-sqlite3';
import { click, screenshot, waitFor, waitForPath } from './harness.mjs';
import { answerDialog, CONFIRM_DIALOG, openPanel } from './header-controls.mjs';
import { pickLanguage, READER } from './reader.mjs';
import { runningProgram } from './suite.mjs';
import { recordingOpener } from './system-opener.mjs';

/** @typedef {import('puppeteer-core').Page} Page */

const run = promisify(execFile);
const WAIT_MS = 30_000;
const OUTSIDE_HOST = 'hostile.invalid';
// The engine's parser stops nesting at 512 levels; this is far past that.
const NESTING = 5000;

/** @type {{ payloads: { what: string, html: string, word: string }[], nested: { what: string, open: string, close: string, word: string } }} */
const table = JSON.parse(await readFile(new URL('../ui/testing/hostile-payloads.json', import.meta.url), 'utf8'));
const PAYLOADS = [
  ...table.payloads,
  { what: table.nested.what, html: `${table.nested.open.repeat(NESTING)}${table.nested.word}${table.nested.close.repeat(NESTING)}`, word: table.nested.word },
];
const ALL = PAYLOADS.map((payload) => payload.html).join('\n');
const payloadAt = (/** @type {number} */ index) => /** @type {{ html: string }} */ (PAYLOADS[index % PAYLOADS.length]).html;

const MESSAGES = PAYLOADS.map((payload, index) => ({
  id: 300 + index,
  langue: 'fr-fr',
  web_translation: 'fr',
  type: 'server',
  is_active: true,
  content: payload.html,
  url: null,
  updated_at: `2025-03-${String(10 + (index % 18)).padStart(2, '0')}T08:00:00.000Z`,
}));

/**
 * Writes the payloads into the program's own copies of the shipped databases, which nothing has
 * opened yet on the landing page.
 * @param {string} home
 */
function rewriteDatabases(home) {
  const data = path.join(home, '.local/share/com.prophettobrenn.org');
  const french = new Database(path.join(data, 'fr/zefira_fr.db'));
  const sermon = /** @type {{ id: number }} */ (french.prepare('SELECT id FROM sermons WHERE number = 1').get());
  const verses = /** @type {{ id: number }[]} */ (french.prepare('SELECT id FROM verses WHERE sermon_id = ? ORDER BY number').all(sermon.id));
  const setVerse = french.prepare('UPDATE verses SET content = ?, title = ? WHERE id = ?');
  verses.forEach((verse, index) => setVerse.run(payloadAt(index), index === 0 ? ALL : null, verse.id));
  french.prepare('UPDATE sermons SET similar_sermon = ? WHERE id = ?').run(ALL, sermon.id);
  french.prepare('UPDATE biographies SET description = ?').run(ALL);
  for (const gallery of ['photos', 'videos']) {
    const rows = /** @type {{ id: number }[]} */ (french.prepare(`SELECT id FROM ${gallery} ORDER BY id DESC`).all());
    // A photo without a title shows its description as its caption.
    const set = french.prepare(`UPDATE ${gallery} SET description = ?${gallery === 'photos' ? ", title = ''" : ''} WHERE id = ?`);
    rows.forEach((row, index) => set.run(payloadAt(index), row.id));
  }
  french.close();

  const common = new Database(path.join(data, 'common/common.db'));
  for (const [name, column] of [['sings', 'content'], ['assemblies', 'address']]) {
    const rows = /** @type {{ id: number }[]} */ (common.prepare(`SELECT id FROM ${name} ORDER BY id`).all());
    const set = common.prepare(`UPDATE ${name} SET ${column} = ? WHERE id = ?`);
    rows.forEach((row, index) => set.run(payloadAt(index), row.id));
  }
  // Newer than any release the server offers: the release check keeps this copy.
  common.prepare("UPDATE langue_last_updateds SET updated_at = '2999-01-01 00:00:00' WHERE langue = 'common'").run();
  common.close();
}

/**
 * Watches the page: requests that name the outside host, and the policy's refusals.
 * @param {Page} page
 */
async function watchOutside(page) {
  /** @type {string[]} */
  const requests = [];
  page.on('request', (request) => {
    if (request.url().includes(OUTSIDE_HOST)) requests.push(request.url());
  });
  await page.evaluate(() => {
    const refused = /** @type {string[]} */ ([]);
    /** @type {any} */ (window).__refused = refused;
    document.addEventListener('securitypolicyviolation', (event) => refused.push(`${event.violatedDirective} ${event.blockedURI}`));
  });
  return {
    requests,
    refused: () => page.evaluate(() => /** @type {string[]} */ (/** @type {any} */ (window).__refused).filter((entry) => entry.includes('hostile'))),
  };
}

/**
 * Nothing ran, the page is whole, and, unless a dialog of ours is open over it, its header answers
 * where it is: nothing covers it.
 * @param {Page} page @param {string} screen @param {{ dialog?: boolean }} [options]
 */
async function assertPageWorks(page, screen, { dialog = false } = {}) {
  const state = await page.evaluate((underDialog) => {
    const toggle = document.querySelector('[data-theme-toggle]');
    const box = toggle?.getBoundingClientRect();
    const hit = box && document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2);
    return {
      ran: /** @type {any} */ (window).__hostile ?? null,
      bodyShown: getComputedStyle(document.body).display !== 'none',
      headerReachable: underDialog || Boolean(hit && toggle?.contains(hit)),
      errorPage: document.querySelector('[role="alert"] h1')?.textContent ?? null,
    };
  }, dialog);
  assert.deepEqual(state, { ran: null, bodyShown: true, headerReachable: true, errorPage: null }, screen);
}

/** @param {Page} page @param {string} route */
async function openRoute(page, route) {
  await click(page, `header nav a[href="${route}"], a[href="${route}"]`);
  await waitForPath(page, route);
}

/** The file the opener was handed after `action`, as one argument. @param {ReturnType<typeof recordingOpener>} opener @param {() => Promise<void>} action */
async function openedAfter(opener, action) {
  const before = (await opener.calls()).length;
  await action();
  const [count, file] = String((await opener.waitForCalls(before + 1)).at(-1)).split('|');
  assert.equal(count, '1');
  return String(file);
}

/** The PDF opens, and the text of the payloads is in it. @param {string} file @param {string[]} words */
async function assertPdfReadable(file, words) {
  assert.match((await run('pdfinfo', [file])).stdout, /^Pages:\s+\d+$/m);
  const text = (await run('pdftotext', [file, '-'], { maxBuffer: 64 * 1024 * 1024 })).stdout;
  for (const word of words) assert.ok(text.includes(word), `"${word}" is in the PDF`);
}

describe('hostile content', () => {
  const opener = recordingOpener();
  const program = runningProgram({
    languages: [],
    env: { PATH: `${opener.folder}:${process.env.PATH}` },
    prepare: (content) => writeFile(path.join(content.content, 'messages.json'), JSON.stringify(MESSAGES)),
  });
  after(() => opener.remove());

  it('runs nothing, loads nothing from outside and breaks no screen nor PDF', async () => {
    const app = program.app();
    const { page } = app;
    await waitForPath(page, '/landing');
    rewriteDatabases(app.home);
    const outside = await watchOutside(page);

    await pickLanguage(page, 'fr-fr');
    await waitFor(page, `${READER} [data-similar-sermon]`);
    assert.ok((await page.$eval(READER, (node) => node.textContent ?? '')).includes('profond'));
    await screenshot(page, 'hostile-reader');
    await assertPageWorks(page, 'reader');
    await assertPdfReadable(await openedAfter(opener, () => click(page, `${READER} header [data-pdf-button]`)), ['cellule', 'profond']);
    await assertPageWorks(page, 'reader after the PDF');

    const bell = { button: '[data-notification-bell]', panel: '[data-notification-panel]' };
    await page.waitForFunction(() => document.querySelector('[data-notification-bell] [data-notification-badge]'), { timeout: WAIT_MS });
    await openPanel(page, bell);
    await waitFor(page, '[data-notification-panel] [data-notification-preview]');
    await screenshot(page, 'hostile-notifications');
    // The one that would cover the page; the nested one, over 64 KB, is no message the store keeps.
    const covering = PAYLOADS.findIndex((payload) => payload.html.includes('position: fixed'));
    await click(page, `[data-notification-panel] [data-notification="${300 + covering}"] [data-notification-preview]`);
    await waitFor(page, `${CONFIRM_DIALOG} [data-message]`);
    await assertPageWorks(page, 'a notification in full', { dialog: true });
    await answerDialog(page, 'Fermer');

    await openRoute(page, '/biographies');
    await waitFor(page, '[data-biography-text]');
    await screenshot(page, 'hostile-biography');
    await assertPageWorks(page, 'biography');

    await openRoute(page, '/photos');
    await waitFor(page, '[data-photo-caption]');
    await assertPageWorks(page, 'photos');
    await openRoute(page, '/videos');
    await waitFor(page, '[data-video-card] button');
    await click(page, '[data-video-card] button');
    await waitFor(page, '[role="dialog"]');
    await assertPageWorks(page, 'a video description', { dialog: true });
    await page.keyboard.press('Escape');

    await openRoute(page, '/hymns');
    await click(page, '[data-hymns-page] [data-lyrics-button]');
    await waitFor(page, '[data-lyrics-dialog] [data-lyrics]');
    await screenshot(page, 'hostile-lyrics');
    await assertPageWorks(page, 'lyrics', { dialog: true });
    await assertPdfReadable(await openedAfter(opener, () => click(page, '[data-lyrics-dialog] [data-lyrics-pdf-button]')), []);

    await openRoute(page, '/assemblees');
    await waitFor(page, '[data-assemblies-table] tbody tr');
    await screenshot(page, 'hostile-assemblies');
    await assertPageWorks(page, 'assemblies');

    assert.deepEqual(outside.requests, [], 'requests to the outside host');
    assert.deepEqual(await outside.refused(), [], 'refusals of the security policy');
  });
});
