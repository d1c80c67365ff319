// @ts-check
// What the fault tests share: the language menu and its download dialog as the reader reaches
// them, the English texts they must show, the files a download leaves, the content server's answer
// to a file, and a small disk mounted over a folder.
import { execFile } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { mkdir, readdir } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { click, waitFor } from './harness.mjs';

/** @typedef {import('puppeteer-core').Page} Page */
/** @typedef {import('./harness.mjs').App} App */
/** @typedef {import('./harness.mjs').ContentServer} ContentServer */

const WAIT_MS = 15_000;

/** The interface's texts in one of its translations. @param {string} code */
export const textsOf = (code) => JSON.parse(readFileSync(fileURLToPath(new URL(`../ui/i18n/${code}.json`, import.meta.url)), 'utf8'));
export const TEXTS = textsOf('en');
export const BUTTON_TEXT = { retry: TEXTS.button.retry, close: TEXTS.button.close };

// A stall is told after this long without data rather than the 30 s of a reader's machine.
export const STALL_LIMIT_ARGS = ['--download-stall-limit', '1500'];

export const CHINESE_FILE = 'cn/zefira_zh.db';
const MENU_BUTTON = '[data-language-menu-button]';
const MENU = '[data-language-menu]';
export const packDialog = '[data-language-pack-download]';
export const row = (/** @type {string} */ code) => `${MENU} [data-language-row="${code}"]`;

/** @param {App} app */
export const appDataOf = (app) => path.join(app.home, '.local/share/com.prophettobrenn.org');

/** Waits until nothing matches `selector`. @param {Page} page @param {string} selector */
export async function waitGone(page, selector) {
  await page.waitForFunction((wanted) => !document.querySelector(wanted), { timeout: WAIT_MS, polling: 100 }, selector);
}

/** Opens the language menu, if it is closed, and waits for `selector` in it. @param {Page} page @param {string} selector */
export async function openMenuAt(page, selector) {
  if (!(await page.$(MENU))) await click(page, MENU_BUTTON);
  await waitFor(page, selector, WAIT_MS);
}

/**
 * Starts the download of `code` from its menu row: its download button, or its retry button once
 * a download of it has failed.
 * @param {Page} page @param {string} code
 */
export async function startPackDownload(page, code) {
  const start = `${row(code)} [data-language-download-button], ${row(code)} [data-language-retry-button]`;
  await openMenuAt(page, start);
  await click(page, start);
  await waitGone(page, MENU);
}

/** Waits for the pack's dialog in `state` ("running", "done", "failed"). @param {Page} page @param {string} state */
export async function waitForPackDialog(page, state) {
  await waitFor(page, `${packDialog}[data-download-progress="${state}"]`, WAIT_MS * 2);
}

/** The percent the pack's dialog shows. @param {Page} page */
export async function packPercent(page) {
  return page.$eval(`${packDialog} [role="progressbar"]`, (bar) => Number(bar.getAttribute('aria-valuenow')));
}

/** Closes the pack's dialog with its last button, after checking the buttons it offers. @param {Page} page @param {string[]} offered */
export async function closePackDialog(page, offered) {
  const labels = await page.$$eval(`${packDialog} button`, (buttons) => buttons.map((button) => button.textContent));
  if (JSON.stringify(labels) !== JSON.stringify(offered)) throw new Error(`the dialog offers ${JSON.stringify(labels)}, not ${JSON.stringify(offered)}`);
  const buttons = await page.$$(`${packDialog} button`);
  await buttons.at(-1)?.click();
  await waitGone(page, packDialog);
}

/**
 * The database files of a language's folder (what the host keeps of an unfinished download, and
 * the verse index it builds, left aside).
 * @param {string} appData @param {string} folder
 */
export async function installedFiles(appData, folder) {
  const names = await readdir(path.join(appData, folder)).catch(() => []);
  return names.filter((name) => name.endsWith('.db'));
}

/** The status of the server's last answer to a GET of `route` (`/files/<path>`, `/media/<path>`). @param {ContentServer} server @param {string} route */
export function lastAnswer(server, route) {
  const answers = server.requests().filter((line) => line.startsWith(`GET ${route} `));
  return Number(answers.at(-1)?.split(' ').at(-1));
}

/**
 * Runs `body` with a tmpfs of `bytes` mounted over `folder` (made if missing), unmounted after
 * whatever happens; answers why not when the system does not let us mount one.
 * @param {string} folder @param {number} bytes @param {() => Promise<void>} body
 * @returns {Promise<{ ok: true } | { ok: false, why: string }>}
 */
export async function withTmpfs(folder, bytes, body) {
  await mkdir(folder, { recursive: true });
  const run = promisify(execFile);
  try {
    await run('mount', ['-t', 'tmpfs', '-o', `size=${Math.max(bytes, 4096)}`, 'tmpfs', folder]);
  } catch (error) {
    return { ok: false, why: `mount -t tmpfs is not permitted here (${error instanceof Error ? error.message.trim() : error})` };
  }
  try {
    await body();
  } finally {
    await run('umount', ['--lazy', folder]);
  }
  return { ok: true };
}
