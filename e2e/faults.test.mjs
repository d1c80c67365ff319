// @ts-check
// Downloads that go wrong, in the real program against the content server's fault knobs: each
// failure of a language pack told in one sentence in its dialog and its menu row, with nothing
// half-written in place and the installed languages still read; a full disk; a cut pack taken up
// again in one press from the bytes kept; a recording cut and taken up again from the history; a
// database replaced, then damaged, while the reader has it open. One program start.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { copyFile, open, readFile, readdir, rename, stat } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';
import { describe, it } from 'node:test';
import { click, screenshot, text, waitFor } from './harness.mjs';
import {
  BUTTON_TEXT,
  CHINESE_FILE,
  STALL_LIMIT_ARGS,
  TEXTS,
  appDataOf,
  closePackDialog,
  installedFiles,
  lastAnswer,
  openMenuAt,
  packDialog,
  row,
  startPackDownload,
  textsOf,
  waitForPackDialog,
  waitGone,
  withTmpfs,
} from './faults.mjs';
import { HEADING, pickLanguage, waitForSermon } from './reader.mjs';
import { runningProgram } from './suite.mjs';

/** @typedef {import('./harness.mjs').Fault} Fault */
/** @typedef {import('puppeteer-core').Page} Page */

const WAIT_MS = 15_000;
const RECORDING_DIALOG = '[data-download-progress]:not([data-language-pack-download])';

/** @param {string} database @param {string} statement */
async function sqlite(database, statement) {
  const { stdout } = await promisify(execFile)('sqlite3', [database, statement]);
  return stdout.trim();
}

/** Waits until the reader's heading holds `title`. @param {Page} page @param {string} title */
async function waitForTitle(page, title) {
  await page
    .waitForFunction((heading, wanted) => document.querySelector(heading)?.textContent?.includes(wanted), { timeout: WAIT_MS, polling: 100 }, HEADING, title)
    .catch(async (error) => {
      const shown = await page.$eval('[data-sermon-reader]', (reader) => reader.textContent?.slice(0, 200)).catch(() => 'no reader');
      throw new Error(`the reader shows "${shown}", not "${title}": ${error.message}`);
    });
}

// Each way the server can fail a pack: the fault, the sentence the reader is told, the host's line under it.
/** @type {[name: string, fault: Fault, sentence: string, detail: RegExp][]} */
const PACK_FAULTS = [
  ['no length', { length: 'omit' }, TEXTS.download.failed_no_length, /^No content-length header in response\.$/],
  ['a 503 answer', { status: 503 }, TEXTS.download.failed_server, /^Upstream error: 503 Service Unavailable$/],
  ['a redirect loop', { redirect: 'loop' }, TEXTS.download.failed_redirect_loop, /redirect/i],
  // The host's line is the English sentence itself: not told twice.
  ['an HTML page instead of the database', { body: 'html' }, TEXTS.download.failed_not_the_file, /^$/],
  ['a stall', { stallAfter: 200_000 }, TEXTS.download.failed_stalled, /stalled/],
];

describe('a language pack whose download fails', () => {
  const program = runningProgram({ languages: ['cn-zh'], args: STALL_LIMIT_ARGS });
  const appData = () => appDataOf(program.app());
  /** The English sermon the reader shows while the packs fail: it must stay readable. */
  const english = { title: '' };

  it('reads English while Chinese is to be downloaded', async () => {
    const { page } = program.app();
    await pickLanguage(page, 'en-en');
    english.title = await text(page, HEADING);
  });

  for (const [name, fault, sentence, detail] of PACK_FAULTS) {
    it(`tells ${name} in the dialog and the menu row, installs nothing, and the reader goes on`, async () => {
      const { page } = program.app();
      const server = program.content();
      await server.filesFault(CHINESE_FILE, fault);
      let told;
      try {
        told = await packFailure(page, `faults-pack-${name.replaceAll(' ', '-')}`);
      } finally {
        await server.filesFault(CHINESE_FILE, null);
      }
      assert.equal(told.sentence, sentence);
      assert.match(told.detail, detail);
      await openMenuAt(page, `${row('cn-zh')} [data-language-retry-button]`);
      const inRow = await text(page, `${row('cn-zh')} [data-language-failure]`);
      await screenshot(page, `faults-menu-${name.replaceAll(' ', '-')}`);
      await page.keyboard.press('Escape');
      assert.equal(inRow, sentence);
      assert.deepEqual(await installedFiles(appData(), 'cn'), []);
      assert.equal(await text(page, HEADING), english.title);
    });
  }

  it('tells a full disk, and keeps nothing on it', async (t) => {
    const { page } = program.app();
    const size = (await stat(path.join(program.content().content, CHINESE_FILE))).size;
    /** @type {{ sentence: string, detail: string } | undefined} */
    let told;
    const mounted = await withTmpfs(path.join(appData(), 'cn'), Math.floor(size / 4), async () => {
      told = await packFailure(page, 'faults-pack-full-disk');
      assert.deepEqual(await installedFiles(appData(), 'cn'), []);
    });
    if (!mounted.ok) {
      t.skip(`no full disk to try: ${mounted.why}`);
      return;
    }
    assert.equal(told?.sentence, TEXTS.download.failed_disk_full);
    assert.match(told?.detail ?? '', /space/i);
    assert.equal(await text(page, HEADING), english.title);
  });

  it('tells a recording that fails in its dialog and its history entry, and takes it up again from the history in one press', async () => {
    const { page } = program.app();
    const server = program.content();
    const recording = 'audio/en/3.mp3';
    const served = Buffer.from(await (await fetch(`${server.media}/${recording}`)).arrayBuffer());
    const button = '[data-sermon-list-panel] [data-sermon-rows] [data-sermon-number="3"] [data-download-button]';

    await server.mediaFault(recording, { status: 503 });
    await click(page, button);
    await waitFor(page, `${RECORDING_DIALOG}[data-download-progress="failed"]`, WAIT_MS);
    assert.equal(await text(page, `${RECORDING_DIALOG} h2`), TEXTS.download.failed_server);
    assert.equal(await text(page, `${RECORDING_DIALOG} [data-download-failure-detail]`), 'Upstream error: 503 Service Unavailable');
    await screenshot(page, 'faults-recording-dialog');

    await server.mediaFault(recording, { cutAfter: Math.floor(served.length / 2) });
    await click(page, `${RECORDING_DIALOG} [data-download-retry]`);
    await waitFor(page, `${RECORDING_DIALOG}[data-download-progress="failed"]`, WAIT_MS);
    assert.equal(await text(page, `${RECORDING_DIALOG} h2`), TEXTS.download.failed_cut);
    await page.keyboard.press('Escape');
    await waitGone(page, RECORDING_DIALOG);

    await click(page, '[data-history-button]');
    const entry = `[data-history-menu] [data-history-entry]`;
    assert.equal(await text(page, `${entry} [data-history-failure]`), TEXTS.download.failed_cut);
    await screenshot(page, 'faults-recording-history');
    await server.mediaFault(recording, null);
    await click(page, `${entry} [data-history-retry]`);
    await waitFor(page, `${entry} [data-history-open="audio"]`, WAIT_MS);
    assert.equal(await page.$(`${entry} [data-history-failure]`), null);
    await page.keyboard.press('Escape');
    const [stored] = await page.evaluate(() => JSON.parse(localStorage.getItem('download_history') ?? '[]'));
    const downloads = /** @type {string} */ (await program.app().invoke('path|resolve_directory', { directory: 'Download' }));
    assert.deepEqual(await readFile(path.join(downloads, 'Alvectobrenn/Sermons/en/en', `${stored.fileName}.mp3`)), served);
    assert.equal(lastAnswer(server, `/media/${recording}`), 206, 'the retry asked for the whole recording again');
  });

  it('takes a cut pack up again in one press from the bytes kept, to a whole database that reads', async () => {
    const { page } = program.app();
    const server = program.content();
    await server.filesFault(CHINESE_FILE, { cutAfter: 300_000 });
    await startPackDownload(page, 'cn-zh');
    await waitForPackDialog(page, 'failed');
    assert.equal(await text(page, `${packDialog} h2`), TEXTS.download.failed_cut);
    await screenshot(page, 'faults-pack-cut');
    await server.filesFault(CHINESE_FILE, null);

    await click(page, `${packDialog} [data-download-retry]`);
    await waitForPackDialog(page, 'done');
    await closePackDialog(page, [BUTTON_TEXT.close]);
    assert.deepEqual(await readFile(path.join(appData(), CHINESE_FILE)), await readFile(path.join(server.content, CHINESE_FILE)));
    await openMenuAt(page, `${row('cn-zh')} [data-language-delete-button]`);
    assert.equal(await page.$(`${row('cn-zh')} [data-language-failure]`), null);
    await click(page, `${row('cn-zh')} [data-language-choose]`);
    await waitForSermon(page, 1);
    assert.equal(lastAnswer(server, `/files/${CHINESE_FILE}`), 206, 'the retry asked for the whole file again');
  });

  it('reads a database replaced under the reader as the new one, and says a damaged one cannot be read while the others still can', async () => {
    const { page } = program.app();
    const database = path.join(appData(), CHINESE_FILE);
    // A new release put in place whole, as the host does: written beside it, then renamed over it.
    const staged = `${database}.staged`;
    await copyFile(database, staged);
    await sqlite(staged, "UPDATE sermons SET title = title || ' r2'");
    await rename(staged, database);
    const [, second] = (await sqlite(database, 'SELECT title FROM sermons WHERE number IN (1, 2) ORDER BY number')).split('\n');
    await openMenuAt(page, `${row('cn-zh')} [data-language-delete-button]`);
    await page.keyboard.press('Escape');
    await goToSermon(page, 2);
    await waitForTitle(page, second ?? '');

    // Damaged in place while open: every page after the header overwritten.
    const file = await open(database, 'r+');
    const { size } = await file.stat();
    await file.write(Buffer.alloc(size - 4096, 0x5a), 0, size - 4096, 4096);
    await file.close();
    await goToSermon(page, 3);
    const message = '[data-sermon-reader] [role="status"] p';
    await page
      // Chinese is read with the Chinese interface.
      .waitForFunction((selector, wanted) => document.querySelector(selector)?.textContent === wanted, { timeout: WAIT_MS, polling: 100 }, message, textsOf('zh').download.database_damaged)
      .catch(async (error) => {
        throw new Error(`the reader says "${await text(page, message).catch(() => 'nothing')}": ${error.message}`);
      });
    await screenshot(page, 'faults-database-damaged');

    // English still reads, and Chinese comes back whole once deleted and downloaded again.
    await click(page, 'a[href="/landing"]');
    await pickLanguage(page, 'en-en');
    await openMenuAt(page, `${row('cn-zh')} [data-language-delete-button]`);
    await click(page, `${row('cn-zh')} [data-language-delete-button]`);
    await startPackDownload(page, 'cn-zh');
    await waitForPackDialog(page, 'done');
    await closePackDialog(page, [BUTTON_TEXT.close]);
    assert.deepEqual(await readdir(path.join(appData(), 'cn')).then((names) => names.includes('zefira_zh.db')), true);
  });
});

/**
 * Starts the Chinese pack's download (or its retry), waits for its failure, and answers what the
 * dialog said once it is closed again (Retry and Close offered), with a screenshot.
 * @param {Page} page @param {string} name
 */
async function packFailure(page, name) {
  await startPackDownload(page, 'cn-zh');
  await waitForPackDialog(page, 'failed');
  const detail = await page.$eval(`${packDialog} [data-download-failure-detail]`, (line) => line.textContent ?? '').catch(() => '');
  const told = { sentence: await text(page, `${packDialog} h2`), detail };
  await screenshot(page, name);
  await closePackDialog(page, [BUTTON_TEXT.retry, BUTTON_TEXT.close]);
  return told;
}

/** Shows sermon `number` through the list's number box. @param {Page} page @param {number} number */
async function goToSermon(page, number) {
  const box = await waitFor(page, '[data-sermon-list-panel] [data-sermon-number-box]');
  await box.click({ clickCount: 3 });
  await page.keyboard.press('Backspace');
  await box.type(String(number));
  await page.keyboard.press('Enter');
}
