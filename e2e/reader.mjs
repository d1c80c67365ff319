// @ts-check
// The sermon reader as the end-to-end tests reach it: its selectors, and opening a language from
// the landing page's flags.
import { click, waitFor, waitForPath } from './harness.mjs';

/** @typedef {import('puppeteer-core').Page} Page */

const WAIT_MS = 15_000;
// A language that did not ship is downloaded first; the generous bound is for that download.
const DOWNLOAD_MS = 60_000;

export const READER = '[data-sermon-reader]';
export const HEADING = `${READER} header h1`;
const LANGUAGE_DOWNLOAD = '[data-language-download]';

/** Waits until the reader shows sermon `number`. @param {Page} page @param {number} number */
export async function waitForSermon(page, number) {
  await page.waitForFunction(
    (selector, reference) => document.querySelector(selector)?.textContent?.includes(reference) ?? false,
    { timeout: WAIT_MS, polling: 100 },
    HEADING,
    `(Tb.${number})`,
  );
}

/**
 * Clicks the flag of `lang` on the landing page and waits for its sermon 1; the first opening of
 * a language that did not ship downloads it, and its dialog is closed once it is done.
 * @param {Page} page @param {string} lang
 */
export async function pickLanguage(page, lang) {
  await click(page, `button[data-lang="${lang}"]`);
  await waitForPath(page, '/sermons');
  await page.waitForFunction(
    (heading, download) => document.querySelector(heading)?.textContent?.includes('(Tb.1)') || document.querySelector(`${download} button`),
    { timeout: DOWNLOAD_MS, polling: 100 },
    HEADING,
    LANGUAGE_DOWNLOAD,
  );
  if (await page.$(LANGUAGE_DOWNLOAD)) {
    await (await waitFor(page, `${LANGUAGE_DOWNLOAD} button`)).click();
    await page.waitForFunction((selector) => !document.querySelector(selector), { timeout: WAIT_MS }, LANGUAGE_DOWNLOAD);
  }
  await waitForSermon(page, 1);
}
