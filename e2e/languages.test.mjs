// @ts-check
// Language packs in the real program, against the local content server: Chinese (not shipped)
// downloaded from the header's menu after a first try cancelled part way, applied and read; a
// newer release published on the server, offered after the release check, an update cut by the
// server that leaves the old file in use, then the update that shows the new text at once; a
// language deleted. One program start.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { copyFile, readFile, readdir, rename } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { describe, it } from 'node:test';
import { click, screenshot, text, waitFor, waitForPath } from './harness.mjs';
import { HEADING, waitForSermon } from './reader.mjs';
import { runningProgram } from './suite.mjs';

/** @typedef {import('puppeteer-core').Page} Page */

const WAIT_MS = 15_000;
const BUTTON = '[data-language-menu-button]';
const MENU = '[data-language-menu]';
const BADGE = '[data-language-badge]';
const PACK = '[data-language-pack-download]';
const CHINESE_FILE = 'cn/zefira_zh.db';
const row = (/** @type {string} */ code) => `${MENU} [data-language-row="${code}"]`;

/** @param {string} code */
const texts = (code) => JSON.parse(readFileSync(fileURLToPath(new URL(`../ui/i18n/${code}.json`, import.meta.url)), 'utf8'));
const chineseTexts = texts('zh');

/** @param {string} database @param {string} statement */
async function sqlite(database, statement) {
  const { stdout } = await promisify(execFile)('sqlite3', [database, statement]);
  return stdout.trim();
}

/** Polls `check` until it holds. @param {() => Promise<boolean>} check @param {string} what */
async function waitUntil(check, what) {
  const deadline = Date.now() + WAIT_MS;
  while (!(await check())) {
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

/**
 * What a language's folder holds once the host has built the verse index that a new database asks
 * for (in the background, so it may still be under way when the download has answered).
 * @param {string} folder
 */
async function folderOnceIndexed(folder) {
  const indexed = async () => {
    const names = await readdir(folder);
    return names.some((name) => name.endsWith('.verse-index')) && !names.some((name) => name.endsWith('.verse-index.part'));
  };
  await waitUntil(indexed, `the verse index to be built in ${folder}`);
  return (await readdir(folder)).sort();
}

/** Waits until nothing matches `selector`. @param {Page} page @param {string} selector */
async function waitGone(page, selector) {
  await page.waitForFunction((wanted) => !document.querySelector(wanted), { timeout: WAIT_MS, polling: 100 }, selector);
}

/** Opens the menu and waits for `selector` in it, with every flag drawn. @param {Page} page @param {string} selector */
async function openMenuAt(page, selector) {
  if (!(await page.$(MENU))) await click(page, BUTTON);
  await waitFor(page, selector, WAIT_MS);
  await page.waitForFunction((menu) => [...document.querySelectorAll(`${menu} img`)].every((image) => image.complete), { timeout: WAIT_MS }, MENU);
}

/** @param {Page} page */
async function closeMenu(page) {
  await page.keyboard.press('Escape');
  await waitGone(page, MENU);
}

/** Chooses an installed language in the menu and waits for its interface. @param {Page} page @param {string} code @param {string} translation */
async function applyLanguage(page, code, translation) {
  await openMenuAt(page, `${row(code)} [data-language-choose]`);
  await click(page, `${row(code)} [data-language-choose]`);
  await waitGone(page, MENU);
  await page.waitForFunction((lang) => document.documentElement.lang === lang, { timeout: WAIT_MS }, translation);
}

/** Waits for the download dialog in `state` ("running", "done", "failed"). @param {Page} page @param {string} state */
async function waitForDialog(page, state) {
  await waitFor(page, `${PACK}[data-download-progress="${state}"]`, WAIT_MS * 2);
}

/**
 * Closes the download dialog by its Close button, the last of the buttons it offers, `offered`.
 * @param {Page} page @param {string[]} offered
 */
async function closeDialog(page, offered) {
  const labels = await page.$$eval(`${PACK} button`, (buttons) => buttons.map((button) => button.textContent));
  assert.deepEqual(labels, offered);
  await (await page.$$(`${PACK} button`)).at(-1)?.click();
  await waitGone(page, PACK);
}

/** Waits until the reader's heading holds `title`. @param {Page} page @param {string} title */
async function waitForTitle(page, title) {
  await page.waitForFunction((heading, wanted) => document.querySelector(heading)?.textContent?.includes(wanted), { timeout: WAIT_MS, polling: 100 }, HEADING, title);
}

describe('language packs', () => {
  const program = runningProgram({ languages: ['cn-zh'] });
  const appData = () => path.join(program.app().home, '.local/share/com.prophettobrenn.org');
  /** What the server serves as Chinese, and what the program installed of it. */
  const chinese = { title: '', installed: Buffer.alloc(0) };
  const NEW_TITLE = '新版标题 e2e';

  it('cancels a download part way and leaves no file, then downloads Chinese to the end', async () => {
    const { page } = program.app();
    const server = program.content();
    chinese.title = await sqlite(path.join(server.content, CHINESE_FILE), 'SELECT title FROM sermons WHERE number = 1');
    await waitForPath(page, '/landing');
    await click(page, 'button[data-lang="en-en"]');
    await waitForSermon(page, 1);

    await server.filesFault(CHINESE_FILE, { chunk: 16_384, delayMs: 200 });
    await openMenuAt(page, `${row('cn-zh')} [data-language-download-button]`);
    await click(page, `${row('cn-zh')} [data-language-download-button]`);
    await waitGone(page, MENU);
    await page.waitForFunction((dialog) => Number(document.querySelector(`${dialog} [role="progressbar"]`)?.getAttribute('aria-valuenow')) > 0, { timeout: WAIT_MS, polling: 50 }, PACK);
    await click(page, `${PACK} [data-download-cancel]`);
    await waitGone(page, PACK);
    const chineseFolder = path.join(appData(), 'cn');
    await waitUntil(async () => (await readdir(chineseFolder)).length === 0, 'the cancelled download to leave nothing in cn/');

    await server.filesFault(CHINESE_FILE, { chunk: 65_536, delayMs: 150 });
    await openMenuAt(page, `${row('cn-zh')} [data-language-download-button]`);
    await click(page, `${row('cn-zh')} [data-language-download-button]`);
    await page.waitForFunction(
      (dialog) => {
        const now = Number(document.querySelector(`${dialog} [role="progressbar"]`)?.getAttribute('aria-valuenow'));
        return now > 10 && now < 90;
      },
      { timeout: WAIT_MS, polling: 50 },
      PACK,
    );
    await screenshot(page, 'languages-progress-running');
    assert.equal(await text(page, `${PACK} h2`), 'Language is being downloaded, please wait.');
    await waitForDialog(page, 'done');
    assert.equal(await text(page, `${PACK} h2`), 'Download complete! Please close the window!');
    await screenshot(page, 'languages-progress-done');
    await closeDialog(page, ['Close']);
    await server.filesFault(CHINESE_FILE, null);

    chinese.installed = await readFile(path.join(chineseFolder, 'zefira_zh.db'));
    assert.deepEqual(chinese.installed, await readFile(path.join(server.content, CHINESE_FILE)));
    assert.deepEqual(await folderOnceIndexed(chineseFolder), ['zefira_zh.db', 'zefira_zh.db.verse-index']);
  });

  it('applies Chinese from the menu and reads its first sermon', async () => {
    const { page } = program.app();
    await applyLanguage(page, 'cn-zh', 'zh');
    await waitForSermon(page, 1);
    await waitForTitle(page, chinese.title);
    // Just downloaded, it has the latest release: nothing to update.
    await openMenuAt(page, `${row('cn-zh')} [data-language-delete-button]`);
    assert.equal(await page.$(`${row('cn-zh')} [data-language-update-button]`), null);
    assert.equal(await page.$(BADGE), null);
    await closeMenu(page);
  });

  it('offers a newer release once the server publishes it, in every row kind, light and dark, in English and French', async () => {
    const { page } = program.app();
    const server = program.content();
    // A changed database, put in place whole, and a later release date in the list.
    const staged = path.join(server.content, 'cn/zefira_zh.next.db');
    await copyFile(path.join(server.content, CHINESE_FILE), staged);
    await sqlite(staged, `UPDATE sermons SET title = '${NEW_TITLE}' WHERE number = 1`);
    await rename(staged, path.join(server.content, CHINESE_FILE));
    await sqlite(path.join(server.content, 'common/common.db'), "UPDATE langue_last_updateds SET updated_at = '2099-01-06T09:30:00Z' WHERE langue = 'cn-zh'");

    for (const [code, translation] of /** @type {const} */ ([['fr-fr', 'fr'], ['en-en', 'en']])) {
      // Another language runs the release check; the rows load again once it has ended.
      await applyLanguage(page, code, translation);
      for (const theme of ['light', 'dark']) {
        const dark = await page.evaluate(() => document.documentElement.classList.contains('dark'));
        if (dark !== (theme === 'dark')) await click(page, '[data-theme-toggle]');
        await openMenuAt(page, `${row('cn-zh')} [data-language-update-button]`);
        // The badge is for the current language only.
        assert.equal(await page.$(BADGE), null);
        assert.ok(await page.$(`${row('in-hi')} [data-language-download-button]`), 'no language to download');
        await screenshot(page, `languages-menu-${theme}-${translation}`);
        await closeMenu(page);
      }
    }
    await applyLanguage(page, 'cn-zh', 'zh');
    await page.waitForFunction((badge) => document.querySelector(badge)?.textContent === '1', { timeout: WAIT_MS, polling: 100 }, BADGE);
  });

  it('keeps the old file in use and says why when the server cuts an update, keeping what came for the next try', async () => {
    const { page } = program.app();
    await program.content().filesFault(CHINESE_FILE, { cutAfter: 500_000 });
    await openMenuAt(page, `${row('cn-zh')} [data-language-update-button]`);
    await click(page, `${row('cn-zh')} [data-language-update-button]`);
    await waitForDialog(page, 'failed');
    assert.equal(await text(page, `${PACK} h2`), chineseTexts.download.failed_cut);
    await screenshot(page, 'languages-progress-failed');
    await closeDialog(page, [chineseTexts.button.retry, chineseTexts.button.close]);
    await program.content().filesFault(CHINESE_FILE, null);

    assert.deepEqual(await readFile(path.join(appData(), CHINESE_FILE)), chinese.installed);
    assert.deepEqual(await folderOnceIndexed(path.join(appData(), 'cn')), [
      'zefira_zh.db',
      'zefira_zh.db.part',
      'zefira_zh.db.part.json',
      'zefira_zh.db.verse-index',
    ]);
    await waitForTitle(page, chinese.title);
    assert.equal(await text(page, BADGE), '1');
  });

  it('updates Chinese in one press of Retry: the new text shows at once, the update button and the badge go', async () => {
    const { page } = program.app();
    await openMenuAt(page, `${row('cn-zh')} [data-language-retry-button]`);
    await click(page, `${row('cn-zh')} [data-language-retry-button]`);
    await waitForDialog(page, 'done');
    await closeDialog(page, [chineseTexts.button.close]);
    await waitForTitle(page, NEW_TITLE);
    await waitGone(page, BADGE);
    // The bytes kept from the cut went into the new file.
    assert.deepEqual(await folderOnceIndexed(path.join(appData(), 'cn')), ['zefira_zh.db', 'zefira_zh.db.verse-index']);
    await openMenuAt(page, `${row('cn-zh')} [data-language-delete-button]`);
    assert.equal(await page.$(`${row('cn-zh')} [data-language-update-button]`), null);
    await closeMenu(page);
  });

  it('deletes a language, which is then offered for download', async () => {
    const { page } = program.app();
    await openMenuAt(page, `${row('es-es')} [data-language-delete-button]`);
    await click(page, `${row('es-es')} [data-language-delete-button]`);
    await waitFor(page, `${row('es-es')} [data-language-download-button]`, WAIT_MS);
    await assert.rejects(readFile(path.join(appData(), 'es/zefira_es.db')), { code: 'ENOENT' });
    await closeMenu(page);
  });
});
