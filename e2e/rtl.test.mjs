// @ts-check
// Arabic and Persian sermons read from right to left in a frame that stays left to right: each
// block of their text takes its own direction, so a sentence's full stop sits at its end, on the
// left. Both languages come from the local content server and are downloaded on first opening.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { click, screenshot, waitFor, waitForPath } from './harness.mjs';
import { HEADING, pickLanguage, READER } from './reader.mjs';
import { runningProgram } from './suite.mjs';

/** @typedef {import('puppeteer-core').Page} Page */

const WAIT_MS = 15_000;

/** Opens the flag of `lang` on the landing page and waits until its sermon 1 has faded in whole. @param {Page} page @param {string} lang */
async function openLanguage(page, lang) {
  // At start the page is on "/index.html" until the router, after the splash, takes it on.
  await page.waitForFunction(() => !['/', '/index.html'].includes(location.pathname), { timeout: WAIT_MS });
  if ((await page.evaluate(() => location.pathname)) !== '/landing') await click(page, 'a[href="/landing"]');
  await pickLanguage(page, lang);
  await page.waitForFunction((reader) => getComputedStyle(/** @type {Element} */ (document.querySelector(`${reader} > div`))).opacity === '1', { timeout: WAIT_MS }, READER);
}

/**
 * For each verse line of the reader whose text ends with a full stop: its direction, and whether
 * the full stop is at the left end or the right end of the line it closes.
 * @param {Page} page
 */
async function fullStops(page) {
  return page.$$eval(`${READER} [data-verse-number] > div[dir]`, (lines) =>
    lines.flatMap((line) => {
      const walker = document.createTreeWalker(line, NodeFilter.SHOW_TEXT);
      /** @type {Text | null} */
      let last = null;
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        const text = /** @type {Text} */ (node);
        if (/\S/.test(text.data)) last = text;
      }
      const end = last?.data.trimEnd() ?? '';
      if (!last || !end.endsWith('.')) return [];
      const range = document.createRange();
      range.setStart(last, end.length - 1);
      range.setEnd(last, end.length);
      const stop = range.getBoundingClientRect();
      // The pieces of the line's text on the same row as the full stop.
      const whole = document.createRange();
      whole.selectNodeContents(line);
      const row = [...whole.getClientRects()].filter((rect) => Math.abs(rect.top - stop.top) < stop.height / 2);
      const left = Math.min(...row.map((rect) => rect.left));
      const right = Math.max(...row.map((rect) => rect.right));
      const side = stop.left - left < 1 ? 'left' : right - stop.right < 1 ? 'right' : 'inside';
      return [{ verse: line.parentElement?.getAttribute('data-verse-number'), direction: getComputedStyle(line).direction, side }];
    }),
  );
}

describe('Arabic and Persian sermons', () => {
  const program = runningProgram({ languages: ['sa-ar', 'ir-fa'] });

  for (const [lang, name] of [
    ['sa-ar', 'ar'],
    ['ir-fa', 'fa'],
  ]) {
    it(`reads the ${name} sermon from the right, each full stop at the end of its sentence, in a frame left to right`, async () => {
      const { page } = program.app();
      await openLanguage(page, lang);
      await page.mouse.move(1200, 900);
      await screenshot(page, `rtl-${name}-reader`);

      // The frame keeps its places: the sidebar on the left, the page to its right.
      assert.equal(await page.evaluate(() => getComputedStyle(document.documentElement).direction), 'ltr');
      const [sidebar, main] = await Promise.all(
        ['[data-sidebar="sidebar"] > div:last-child', 'main'].map((selector) => page.$eval(selector, (node) => node.getBoundingClientRect().left)),
      );
      assert.ok(/** @type {number} */ (sidebar) < /** @type {number} */ (main));

      assert.equal(await page.$eval(HEADING, (node) => getComputedStyle(node).direction), 'rtl');
      const stops = await fullStops(page);
      assert.ok(stops.length >= 5, `only ${stops.length} verses end with a full stop`);
      // Regression: the full stop of an Arabic sentence stood at the right, before its first word.
      assert.deepEqual(stops.filter((stop) => stop.direction !== 'rtl' || stop.side !== 'left'), []);

      // The landing page in the language just chosen; its quotation reads from the right too.
      await click(page, 'a[href="/landing"]');
      await waitForPath(page, '/landing');
      await page.waitForFunction(() => [...document.images].every((image) => image.complete), { timeout: WAIT_MS });
      assert.equal(await page.$eval('blockquote', (node) => getComputedStyle(node).direction), 'rtl');
      await page.mouse.move(5, 5);
      await screenshot(page, `rtl-${name}-landing`);
    });
  }

  it('shows the Persian verse search and the list with their text from the right', async () => {
    const { page } = program.app();
    await click(page, 'a[href="/sermons"]');
    await page.waitForFunction((heading) => document.querySelector(heading)?.textContent?.includes('(Tb.1)'), { timeout: WAIT_MS }, HEADING);
    await click(page, 'header [data-verse-search-button]');
    const input = await waitFor(page, '[data-verse-search-dialog] [data-verse-search-input]');
    // A word of the first verse of sermon 1.
    const word = await page.$eval(`${READER} [data-verse-number] > div[dir] > span`, (node) => (node.textContent ?? '').split(/\s+/)[1] ?? '');
    await input.type(word);
    await waitFor(page, '[data-verse-search-dialog] [data-verse-hit] mark', WAIT_MS);
    const hitDirection = await page.$eval('[data-verse-search-dialog] [data-verse-hit]', (node) => getComputedStyle(node).direction);
    assert.equal(hitDirection, 'rtl');
    await page.mouse.move(5, 5);
    await screenshot(page, 'rtl-fa-search');
    await page.keyboard.press('Escape');
    const rowTitle = await page.$eval('[data-sermon-rows] [data-sermon-number] [dir="auto"]:nth-child(2)', (node) => getComputedStyle(node).direction);
    assert.equal(rowTitle, 'rtl');
  });
});
