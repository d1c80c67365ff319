// @ts-check
// The header fits every window from the narrow-window breakpoint up, in every interface language:
// no scrollbar in it, no link cut, the links that do not fit in a "more" menu that reaches them.
import assert from 'node:assert/strict';
import { readdirSync } from 'node:fs';
import { before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';
import { click, screenForWindow, screenshot, waitFor, waitForPath } from './harness.mjs';
import { waitForSermon } from './reader.mjs';
import { runningProgram } from './suite.mjs';

/** @typedef {import('puppeteer-core').Page} Page */

const WAIT_MS = 15_000;
const LINKS = 'header [data-header-links] > a';
const MORE = 'header [data-header-more]';

// Every interface language that has a table of texts.
const LANGUAGES = readdirSync(fileURLToPath(new URL('../ui/i18n/', import.meta.url)))
  .filter((file) => file.endsWith('.json'))
  .map((file) => file.replace(/\.json$/, ''))
  .sort();

// Just above the breakpoint, then the widths of common screens. Every language is tried at 1024,
// where the row was cut before, and, after the same start of the page, at the narrowest width (the
// window's page emulating it); the others take the screenshot languages, since each language costs
// a start of the page.
const WIDTHS = [780, 800, 1024, 1366];
const EVERY_LANGUAGE_WIDTH = 1024;
const EMULATED_WIDTH = 780;
const SCREENSHOT_WIDTHS = [800, 1024, 1366];
const SCREENSHOT_LANGUAGES = ['en', 'fr', 'de'];

/**
 * Shows the sermons page with the interface in `language` (the content stays English): the
 * stored choice is read when the page starts, so the page starts again.
 * @param {Page} page @param {string} language
 */
async function showInterfaceIn(page, language) {
  await page.evaluate(
    (tr) => localStorage.setItem('defauttLangue', JSON.stringify({ name: 'English', lang: 'en-en', tr })),
    language,
  );
  await page.reload();
  await page.waitForFunction((lang) => document.documentElement.lang === lang, { timeout: WAIT_MS }, language);
  await waitFor(page, 'header [data-header-links]', WAIT_MS);
  // The sermon's verses bring the page's scrollbar, which narrows the header.
  await waitForSermon(page, 1);
  await page.evaluate(() => document.fonts.ready);
}

/**
 * What overflows in the header: the header or the row with a scroll width beyond its box, a
 * link outside the row or with its text cut, a button of the right-hand group outside the header.
 * @param {Page} page
 */
async function overflowsInHeader(page) {
  return page.evaluate(async (linkSelector) => {
    // The row re-measures in the frame after a change of its room, and shows the result in a task
    // after that: two frames let a change that came just before settle.
    await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
    const header = /** @type {HTMLElement} */ (document.querySelector('header'));
    const row = /** @type {HTMLElement} */ (header.querySelector('[data-header-links]'));
    const inside = (/** @type {DOMRect} */ inner, /** @type {DOMRect} */ outer) =>
      inner.left >= outer.left - 0.5 && inner.right <= outer.right + 0.5;
    const problems = [];
    for (const [name, box] of /** @type {const} */ ([['header', header], ['link row', row]])) {
      if (box.scrollWidth > box.clientWidth) problems.push(`${name} scrolls: ${box.scrollWidth} > ${box.clientWidth}`);
    }
    const rowBox = row.getBoundingClientRect();
    for (const link of /** @type {NodeListOf<HTMLElement>} */ (document.querySelectorAll(linkSelector))) {
      if (!inside(link.getBoundingClientRect(), rowBox)) problems.push(`link "${link.textContent}" leaves the row`);
      if (link.scrollWidth > link.clientWidth) problems.push(`link "${link.textContent}" is cut`);
    }
    const headerBox = header.getBoundingClientRect();
    for (const button of header.querySelectorAll('[data-header-actions] button')) {
      if (!inside(button.getBoundingClientRect(), headerBox)) problems.push(`button "${button.getAttribute('aria-label')}" leaves the header`);
    }
    return problems;
  }, LINKS);
}

/** What is open in the page now, for a message about the "more" menu. @param {Page} page */
async function openLayers(page) {
  return page.evaluate(() => ({
    menu: document.querySelector('[data-header-more-menu]')?.getAttribute('data-state'),
    tooltips: [...document.querySelectorAll('[role="tooltip"]')].map((tip) => tip.textContent),
    layers: [...document.querySelectorAll('[data-radix-popper-content-wrapper] > *')].map((layer) => `${layer.getAttribute('role') ?? layer.tagName}:${layer.getAttribute('data-state')}`),
    focus: document.activeElement?.outerHTML.slice(0, 120),
    language: document.documentElement.lang,
    width: window.innerWidth,
  }));
}

/** Waits until the "more" menu has closed: a press on its button meanwhile would close it again. @param {Page} page */
async function menuClosed(page, timeout = WAIT_MS) {
  await page.waitForFunction(() => !document.querySelector('[data-header-more-menu]'), { timeout }).catch(async (error) => {
    throw new Error(`the "more" menu stayed: ${JSON.stringify(await openLayers(page))}: ${error.message}`);
  });
}

/**
 * Closes the "more" menu with Escape. A press closes the topmost layer only. In loaded runs a
 * first press was lost twice, with the menu focused and nothing else open by the time it was
 * looked at; most likely the button's tooltip, which the click's hover opens at once, was
 * registered over the menu for a moment. A second press is logged with what was open.
 * @param {Page} page
 */
async function closeMoreMenu(page) {
  await page.keyboard.press('Escape');
  const closed = await menuClosed(page, 3_000).then(() => true, () => false);
  if (closed) return;
  console.log(`# a second Escape for the "more" menu: ${JSON.stringify(await openLayers(page))}`);
  await page.keyboard.press('Escape');
  await menuClosed(page);
}

/** @param {Page} page @returns {Promise<string[]>} the routes of the links in the row */
async function shownRoutes(page) {
  return page.$$eval(LINKS, (links) => links.map((link) => link.getAttribute('href') ?? ''));
}

/** Opens the "more" menu and answers the routes of its entries. @param {Page} page */
async function openMoreMenu(page) {
  await click(page, MORE);
  await waitFor(page, '[data-header-more-menu] [role="menuitem"]');
  return page.$$eval('[data-header-more-menu] [role="menuitem"]', (items) => items.map((item) => item.getAttribute('href') ?? ''));
}

/**
 * The problems of the header as shown now, and the check that the row and the "more" menu together
 * hold the seven links. @param {Page} page @param {string} label
 */
async function fitsInHeader(page, label) {
  const problems = (await overflowsInHeader(page)).map((problem) => `${label}: ${problem}`);
  const shown = await shownRoutes(page);
  assert.ok(shown.length >= 1, `${label}: no link in the row`);
  if (shown.length < 7) {
    const inMenu = await openMoreMenu(page);
    assert.deepEqual([...shown, ...inMenu].sort(), ['/assemblees', '/biographies', '/hymns', '/landing', '/photos', '/sermons', '/videos'], label);
    await closeMoreMenu(page);
  } else {
    assert.equal(await page.$(MORE), null, `${label}: a "more" button with nothing in it`);
  }
  return problems;
}

for (const width of WIDTHS) {
  describe(`the header in a window ${width} pixels wide`, () => {
    const program = runningProgram({ screen: screenForWindow({ width, height: 700 }) });
    before(async () => {
      await click(program.app().page, 'a[href="/sermons"]');
      await waitForPath(program.app().page, '/sermons');
    });

    const everyLanguage = width === EVERY_LANGUAGE_WIDTH;
    const languages = everyLanguage ? LANGUAGES : SCREENSHOT_LANGUAGES;
    const widthsChecked = everyLanguage ? `${width} and ${EMULATED_WIDTH} pixels` : `${width} pixels`;
    it(`fits in ${languages.length} interface languages at ${widthsChecked}, the links left out in its menu`, async () => {
      const { page } = program.app();
      assert.equal(await page.evaluate(() => window.innerWidth), width);
      assert.equal(LANGUAGES.length, 19);
      const devtools = await page.createCDPSession();
      /** @type {string[]} */
      const problems = [];
      try {
        for (const language of languages) {
          await showInterfaceIn(page, language);
          problems.push(...(await fitsInHeader(page, language)));
          if (SCREENSHOT_LANGUAGES.includes(language) && SCREENSHOT_WIDTHS.includes(width)) {
            await page.mouse.move(width - 5, 600);
            await screenshot(page, `header-${width}-${language}`);
          }
          if (!everyLanguage) continue;
          await devtools.send('Emulation.setDeviceMetricsOverride', { width: EMULATED_WIDTH, height: 700, deviceScaleFactor: 0, mobile: false });
          await page.waitForFunction((narrow) => window.innerWidth === narrow, { timeout: WAIT_MS }, EMULATED_WIDTH);
          problems.push(...(await fitsInHeader(page, `${language} at ${EMULATED_WIDTH}`)));
          await devtools.send('Emulation.clearDeviceMetricsOverride');
          await page.waitForFunction((wide) => window.innerWidth === wide, { timeout: WAIT_MS }, width);
        }
      } finally {
        await devtools.detach();
      }
      assert.deepEqual(problems, []);
    });

    it('leads to the page of every link in its menu', async () => {
      const { page } = program.app();
      await showInterfaceIn(page, 'de');
      const inMenu = (await page.$(MORE)) ? await openMoreMenu(page) : [];
      if (SCREENSHOT_WIDTHS.includes(width)) await screenshot(page, `header-${width}-de-more-menu`);
      await closeMoreMenu(page);
      for (const route of inMenu.filter((route) => route !== '/landing')) {
        await openMoreMenu(page);
        await click(page, `[data-header-more-menu] a[href="${route}"]`);
        await waitForPath(page, route);
        await menuClosed(page);
        // The page shown is in the menu: its button says so.
        await page.waitForFunction((selector) => document.querySelector(selector)?.hasAttribute('data-current'), { timeout: WAIT_MS }, MORE);
      }
    });
  });
}
