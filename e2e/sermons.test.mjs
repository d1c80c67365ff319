// @ts-check
// The reader's main road in the real program: a language chosen on the landing page, the sermon
// list and its boxes, the verse search, citations, the in-sermon search, the text size and the
// return to sermon 1 when the language changes. Runs on the shipped French and English content.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, afterEach, before, describe, it } from 'node:test';
import { click, launchApp, screenshot, startXvfb, text, waitFor } from './harness.mjs';

/** @typedef {import('./harness.mjs').App} App */
/** @typedef {import('puppeteer-core').Page} Page */

const WAIT_MS = 15_000;
const READER = '[data-sermon-reader]';
const HEADING = `${READER} header h1`;
const LIST = '[data-sermon-list-panel]';
const ROWS = `${LIST} [data-sermon-rows] button[data-sermon-number]`;
const MESSAGE = '[data-message-dialog]';
const HIGHLIGHTED = `${READER} [data-verse-number][aria-current="true"]`;

/** @param {Page} page @param {string} pathname */
async function waitForPath(page, pathname) {
  await page.waitForFunction((expected) => location.pathname === expected, { timeout: WAIT_MS }, pathname);
}

/** Waits until the reader shows sermon `number`. @param {Page} page @param {number} number */
async function waitForSermon(page, number) {
  await page.waitForFunction(
    (selector, reference) => document.querySelector(selector)?.textContent?.includes(reference) ?? false,
    { timeout: WAIT_MS, polling: 100 },
    HEADING,
    `(Tb.${number})`,
  );
}

/** Waits until verse `number` is the highlighted one. @param {Page} page @param {number} number */
async function waitForHighlight(page, number) {
  await page.waitForFunction(
    (selector, expected) => document.querySelector(selector)?.getAttribute('data-verse-number') === expected,
    { timeout: WAIT_MS, polling: 100 },
    HIGHLIGHTED,
    String(number),
  );
}

/** @param {Page} page */
async function highlightedVerse(page) {
  return page.$eval(HIGHLIGHTED, (node) => Number(node.getAttribute('data-verse-number')));
}

/** Replaces what a text box holds. @param {Page} page @param {string} selector @param {string} value */
async function retype(page, selector, value) {
  const box = await waitFor(page, selector);
  await box.click({ clickCount: 3 });
  await page.keyboard.press('Backspace');
  await box.type(value);
}

/** Waits for the message dialog, returns its text and closes it. @param {Page} page */
async function takeMessage(page) {
  const dialog = await waitFor(page, `${MESSAGE}[role="dialog"]`);
  const message = await dialog.evaluate((node) => node.textContent ?? '');
  await page.keyboard.press('Escape');
  await page.waitForFunction((selector) => !document.querySelector(selector), { timeout: WAIT_MS }, MESSAGE);
  return message;
}

/** @param {Page} page */
async function rowNumbers(page) {
  return page.$$eval(ROWS, (rows) => rows.map((row) => Number(row.getAttribute('data-sermon-number'))));
}

/**
 * Waits until the list shows `expected`, past the typing pause: exactly those rows, or with
 * `first`, those rows first (the list is only partly in the document).
 * @param {Page} page @param {number[]} expected @param {{ first?: boolean }} [options]
 */
async function waitForRows(page, expected, { first = false } = {}) {
  await page
    .waitForFunction(
      (selector, numbers, prefix) => {
        const shown = [...document.querySelectorAll(selector)].map((row) => Number(row.getAttribute('data-sermon-number')));
        return JSON.stringify(prefix ? shown.slice(0, numbers.length) : shown) === JSON.stringify(numbers);
      },
      { timeout: WAIT_MS, polling: 100 },
      ROWS,
      expected,
      first,
    )
    .catch(async (error) => {
      throw new Error(`rows ${JSON.stringify(await rowNumbers(page))}, expected ${JSON.stringify(expected)}: ${error.message}`);
    });
}

/** @param {Page} page */
async function verseFontSize(page) {
  return page.$eval(`${READER} [data-verse-number]`, (node) => getComputedStyle(node).fontSize);
}

/**
 * Rows of the database of `lang` ("fr"), read through the page's own SQL facility.
 * @param {App} app @param {string} lang @param {string} query @param {unknown[]} [values]
 * @returns {Promise<Record<string, any>[]>}
 */
async function selectRows(app, lang, query, values = []) {
  const file = path.join(app.home, '.local/share/com.prophettobrenn.org', lang, `zefira_${lang}.db`);
  const db = await app.invoke('sql|load', { db: `sqlite:${file}` });
  return app.invoke('sql|select', { db, query, values });
}

/** Waits, up to a bound, until the page has kept still for a moment. @param {Page} page */
async function waitForScrollEnd(page) {
  let last = -1;
  for (const deadline = Date.now() + 5_000; Date.now() < deadline; ) {
    await new Promise((resolve) => setTimeout(resolve, 250));
    const now = await page.evaluate(() => document.scrollingElement?.scrollTop ?? 0);
    if (now === last) return;
    last = now;
  }
}

/** @param {Page} page */
async function moveMouseAway(page) {
  await page.mouse.move(1200, 900);
}

/** @param {Page} page @param {string} lang */
async function chooseLanguage(page, lang) {
  await click(page, 'header nav a[href="/landing"]');
  await waitForPath(page, '/landing');
  await click(page, `button[data-lang="${lang}"]`);
  await waitForPath(page, '/sermons');
}

/** Opens the verse search, types `term` and waits for the hit on `sermon`.`verse`. @param {Page} page */
async function searchVerses(page, /** @type {string} */ term, /** @type {number} */ sermon, /** @type {number} */ verse) {
  await click(page, 'header [data-verse-search-button]');
  await retype(page, '[data-verse-search-dialog] [data-verse-search-input]', term);
  const label = `[t${sermon}.v${verse}]`;
  const hit = await page.waitForFunction(
    (wanted) =>
      [...document.querySelectorAll('[data-verse-search-dialog] [data-verse-hit]')].find((node) =>
        node.textContent?.startsWith(wanted),
      ),
    { timeout: WAIT_MS, polling: 100 },
    label,
  ).catch(async (error) => {
    const shown = await page.$$eval('[data-verse-search-dialog] [data-verse-hit]', (nodes) => nodes.map((node) => node.textContent?.slice(0, 60)));
    throw new Error(`no hit ${label} for "${term}" among ${JSON.stringify(shown)}: ${error.message}`);
  });
  return /** @type {import('puppeteer-core').ElementHandle<HTMLButtonElement>} */ (hit);
}

describe("the reader's main road", () => {
  /** @type {Awaited<ReturnType<typeof startXvfb>>} */
  let xvfb;
  /** @type {App | undefined} */
  let app;
  /** @type {string[]} */
  const failed = [];
  // Found in the database once, used by the verse search in both themes.
  let verseTerm = '';
  let listTerm = '';

  before(async () => {
    xvfb = await startXvfb();
    app = await launchApp({ display: xvfb.display });
  });
  afterEach(async (t) => {
    if (t.passed) return;
    failed.push(t.name);
    // What the window showed when the test failed.
    if (app) await screenshot(app.page, `sermons-failed-${failed.length}`).catch(() => {});
  });
  after(async () => {
    await app?.stop();
    if (failed.length > 0) app?.printLog(`failed: ${failed.join('; ')}`);
    await xvfb?.stop();
  });
  const program = () => {
    assert.ok(app, 'the program is not running');
    return app;
  };

  it('opens sermon 1 in French after a click on the French flag', async () => {
    const { page } = program();
    await waitFor(page, 'button[data-lang="fr-fr"]', WAIT_MS);
    await click(page, 'button[data-lang="fr-fr"]');
    await waitForPath(page, '/sermons');
    await waitForSermon(page, 1);
    assert.match(await text(page, HEADING), /^T52-0309 \(Tb\.1\) : La promesse sur la montagne$/);
    assert.equal(await text(page, 'header nav a[aria-current="page"]'), 'Prédications');
    assert.equal(await page.$eval(`${LIST} [data-sermon-number-box]`, (box) => box.getAttribute('placeholder')), 'N° Préd.');
    assert.equal(await page.$eval(`${LIST} [data-sermon-search-box]`, (box) => box.getAttribute('placeholder')), 'Chercher');
  });

  it('narrows the list to the sermons whose title matches the search', async () => {
    const { page } = program();
    const all = await selectRows(program(), 'fr', 'SELECT number FROM sermons WHERE is_active = 1 ORDER BY number');
    await waitFor(page, ROWS);
    // The first rows are shown; the rest are only a scroll away.
    assert.deepEqual((await rowNumbers(page)).slice(0, 3), [1, 2, 3]);
    assert.ok(all.length > 10);

    listTerm = 'lumière';
    const matching = await selectRows(
      program(),
      'fr',
      'SELECT number, title FROM sermons WHERE is_active = 1 AND (title LIKE ? OR chapter LIKE ?) ORDER BY number',
      [`%${listTerm}%`, `%${listTerm}%`],
    );
    assert.ok(matching.length > 0 && matching.length < all.length, `${matching.length} of ${all.length} match`);
    await retype(page, `${LIST} [data-sermon-search-box]`, listTerm);
    await waitForRows(page, matching.map((row) => row.number));
    const titles = await page.$$eval(ROWS, (rows) => rows.map((row) => row.textContent ?? ''));
    for (const title of titles) assert.match(title, /lumière/i);
    await moveMouseAway(page);
    await screenshot(page, 'sermons-list-light');

    await retype(page, `${LIST} [data-sermon-search-box]`, 'zzqxw');
    await page.waitForFunction((selector) => /Aucun/i.test(document.querySelector(selector)?.textContent ?? ''), { timeout: WAIT_MS }, `${LIST} [role="status"]`);
    await click(page, `${LIST} [data-sermon-search-box] + button[aria-label="Réinitialiser"]`);
    await waitForRows(page, all.slice(0, 5).map((row) => row.number), { first: true });
  });

  it('says a sermon number above the total is not available', async () => {
    const { page } = program();
    await retype(page, `${LIST} [data-sermon-number-box]`, '999');
    const message = await takeMessage(page);
    assert.match(message, /Tobrenn 999 n'est pas disponible pour le moment/);
  });

  it('opens the sermon and verse of a verse search hit', async () => {
    const { page } = program();
    // The word or pair of words of verse 3 of sermon 12 that the fewest verses share, so that
    // its hit is among the first ones, in view.
    const [verse] = await selectRows(
      program(),
      'fr',
      'SELECT v.content FROM verses v JOIN sermons s ON s.id = v.sermon_id WHERE s.number = 12 AND v.number = 3',
    );
    assert.ok(verse);
    const words = String(verse.content).replace(/<[^>]*>/g, ' ').trim().split(/\s+/);
    const candidates = new Set([
      ...words.filter((word) => /^\p{L}{3,}$/u.test(word)),
      ...words.slice(1).map((word, index) => `${words[index]} ${word}`),
    ]);
    let fewest = Infinity;
    for (const candidate of candidates) {
      const [row] = await selectRows(program(), 'fr', 'SELECT count(*) AS count FROM verses WHERE content LIKE ?', [`%${candidate}%`]);
      if (row && row.count < fewest) [fewest, verseTerm] = [row.count, candidate];
    }
    assert.ok(fewest <= 8, `"${verseTerm}" is in ${fewest} verses`);

    const hit = await searchVerses(page, verseTerm, 12, 3);
    const marks = await page.$$eval('[data-verse-search-dialog] [data-verse-hit] mark', (nodes) => nodes.map((node) => node.textContent?.toLowerCase()));
    assert.ok(marks.length > 0 && marks.every((mark) => mark === verseTerm.toLowerCase()), JSON.stringify(marks));
    await moveMouseAway(page);
    await screenshot(page, 'sermons-search-light');

    await hit.click();
    await page.waitForFunction(() => !document.querySelector('[data-verse-search-dialog]'), { timeout: WAIT_MS });
    await waitForSermon(page, 12);
    await waitForHighlight(page, 3);
    assert.ok((await text(page, HIGHLIGHTED)).includes(verseTerm));
    assert.equal(await page.$eval(`${LIST} [data-sermon-number-box]`, (box) => /** @type {HTMLInputElement} */ (box).value), '12');
  });

  it('moves to the sermon and verse of a citation chip', async () => {
    const { page } = program();
    // The first chip that leads to another sermon: "Tb.16v101-102, 104".
    const chip = await page.$$eval(`${READER} [data-citation]`, (chips) =>
      chips
        .map((node, index) => ({ index, title: node.getAttribute('title') ?? '' }))
        .find(({ title }) => /^Tb\.(\d+)v(\d+)/.test(title) && !/^Tb\.(12|0)v/.test(title)),
    );
    assert.ok(chip, 'sermon 12 shows no citation of another sermon');
    const [, sermon, verse] = /** @type {RegExpMatchArray} */ (chip.title.match(/^Tb\.(\d+)v(\d+)/));
    const chips = await page.$$(`${READER} [data-citation]`);
    await chips[chip.index]?.click();
    await waitForSermon(page, Number(sermon));
    await waitForHighlight(page, Number(verse));
  });

  it('keeps the cited verse in view once the sermon is laid out', { todo: 'the cover image appears after the scroll to the verse and pushes it down' }, async () => {
    const { page } = program();
    await page.waitForFunction(() => [...document.images].every((image) => image.complete), { timeout: WAIT_MS });
    await page.waitForFunction(
      (selector) => {
        const box = document.querySelector(selector)?.getBoundingClientRect();
        return box !== undefined && box.top >= 0 && box.bottom <= window.innerHeight;
      },
      { timeout: WAIT_MS, polling: 100 },
      HIGHLIGHTED,
    );
  });

  it('marks the term of the in-sermon search and highlights its first verse', async () => {
    const { page } = program();
    const term = await typeCommonWord(page);
    const marks = await page.$$eval(`${READER} [data-verse-number] mark`, (nodes) => nodes.map((node) => node.textContent?.toLowerCase()));
    assert.ok(marks.length >= 1, 'no marks');
    assert.ok(marks.every((mark) => mark === term.toLowerCase()), JSON.stringify(marks));
    await moveMouseAway(page);
    await screenshot(page, 'sermons-reader-light');
  });

  it('changes the size of the verses with the slider', async () => {
    const { page } = program();
    const before = await verseFontSize(page);
    const thumb = await waitFor(page, `${LIST} [role="slider"]`);
    await thumb.focus();
    await page.keyboard.press('ArrowRight');
    const stepped = `${Number.parseFloat(before) + 1}px`;
    await page.waitForFunction((size, selector) => getComputedStyle(/** @type {Element} */ (document.querySelector(selector))).fontSize === size,
      { timeout: WAIT_MS }, stepped, `${READER} [data-verse-number]`);
    await page.keyboard.press('End');
    await page.waitForFunction((selector) => getComputedStyle(/** @type {Element} */ (document.querySelector(selector))).fontSize === '60px',
      { timeout: WAIT_MS }, `${READER} [data-verse-number]`);
    assert.equal(await thumb.evaluate((node) => node.getAttribute('aria-valuenow')), '60');
    await page.keyboard.press('Home');
    await page.waitForFunction((selector) => getComputedStyle(/** @type {Element} */ (document.querySelector(selector))).fontSize === '16px',
      { timeout: WAIT_MS }, `${READER} [data-verse-number]`);
  });

  it("says the sermon has no verse beyond its last", async () => {
    const { page } = program();
    const last = await page.$$eval(`${READER} [data-verse-number]`, (nodes) => Math.max(...nodes.map((node) => Number(node.getAttribute('data-verse-number')))));
    const heading = await text(page, HEADING);
    const chapter = heading.split(' (')[0];
    await retype(page, `${LIST} [data-verse-number-box]`, String(last + 1));
    const message = await takeMessage(page);
    assert.match(message, new RegExp(`${chapter} ne contient pas de verset ${last + 1}`));
    // Left as it is, the number would be missing from the next sermon too.
    await retype(page, `${LIST} [data-verse-number-box]`, '');
  });

  it('starts over at sermon 1 in English when the language changes', async () => {
    const { page } = program();
    await retype(page, `${LIST} [data-sermon-number-box]`, '40');
    await waitForSermon(page, 40);
    await chooseLanguage(page, 'en-en');
    await waitForSermon(page, 1);
    assert.equal(await text(page, 'header nav a[aria-current="page"]'), 'Sermons');
    assert.equal(await page.$eval(`${LIST} [data-sermon-number-box]`, (box) => /** @type {HTMLInputElement} */ (box).value), '1');
    assert.equal(await page.$eval(`${LIST} [data-sermon-number-box]`, (box) => box.getAttribute('placeholder')), 'N° Sermon');
    const [first] = await selectRows(program(), 'en', 'SELECT chapter, title FROM sermons WHERE number = 1');
    assert.equal(await text(page, HEADING), `${first?.chapter} (Tb.1) : ${first?.title}`);
  });

  it('clears the in-sermon search when the language changes on the landing page', { todo: 'the landing page resets the sermon and verse but keeps the search' }, async () => {
    const { page } = program();
    assert.equal(await page.$eval(`${READER} header input[type="search"]`, (box) => /** @type {HTMLInputElement} */ (box).value), '');
    assert.equal(await page.$$eval(`${READER} mark`, (nodes) => nodes.length), 0);
  });

  it('shows the list, the search and the reader in the dark theme', async () => {
    const { page } = program();
    await chooseLanguage(page, 'fr-fr');
    await waitForSermon(page, 1);
    await click(page, '[data-theme-toggle]');
    await page.waitForFunction(() => document.documentElement.classList.contains('dark'), { timeout: WAIT_MS });

    await retype(page, `${LIST} [data-sermon-search-box]`, listTerm);
    await page.waitForFunction((selector) => [...document.querySelectorAll(selector)].every((row) => /lumière/i.test(row.textContent ?? '')),
      { timeout: WAIT_MS, polling: 100 }, ROWS);
    await moveMouseAway(page);
    await screenshot(page, 'sermons-list-dark');

    const hit = await searchVerses(page, verseTerm, 12, 3);
    await moveMouseAway(page);
    await screenshot(page, 'sermons-search-dark');
    await hit.click();
    await waitForSermon(page, 12);
    await waitForHighlight(page, 3);
    await typeCommonWord(page);
    await moveMouseAway(page);
    await screenshot(page, 'sermons-reader-dark');
  });
});

/**
 * Types into the reader's own search a word that two neighbouring verses of the sermon hold, so
 * that the highlighted verse and a mark share the screen; waits for its marks and for its first
 * verse to be the highlighted one. Returns the word.
 * @param {Page} page
 */
async function typeCommonWord(page) {
  const { term, first } = await page.$$eval(`${READER} [data-verse-number]`, (nodes) => {
    const verses = nodes.map((node) => ({ number: Number(node.getAttribute('data-verse-number')), text: (node.textContent ?? '').toLowerCase() }));
    /** @type {Map<string, number[]>} */
    const places = new Map();
    verses.forEach(({ text }, index) => {
      for (const word of new Set(text.match(/\p{L}{6,}/gu) ?? [])) places.set(word, [...(places.get(word) ?? []), index]);
    });
    const gap = (/** @type {number[]} */ at) => (at.length < 2 ? Infinity : /** @type {number} */ (at[1]) - /** @type {number} */ (at[0]));
    const [word = '', at = []] = [...places].sort((a, b) => gap(a[1]) - gap(b[1]))[0] ?? [];
    return { term: gap(at) === Infinity ? '' : word, first: verses[at[0] ?? 0]?.number ?? 0 };
  });
  assert.ok(term, 'no word shared by two verses');
  await retype(page, `${READER} header input[type="search"]`, term);
  await waitForHighlight(page, first);
  await page.waitForFunction((selector) => document.querySelectorAll(selector).length >= 1, { timeout: WAIT_MS, polling: 100 }, `${READER} [data-verse-number] mark`);
  // The highlighted verse has no marks of its own.
  assert.equal(await page.$$eval(`${HIGHLIGHTED} mark`, (nodes) => nodes.length), 0);
  await waitForScrollEnd(page);
  return term;
}
