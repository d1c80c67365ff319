// @ts-check
// The reader's main road in the real program: a language chosen on the landing page, the sermon
// list and its boxes, the verse search, citations, the in-sermon search, the text size and the
// return to sermon 1 when the language changes. Runs on the shipped French and English content,
// and on Chinese content served by the local content server, downloaded on its first opening.
import assert from 'node:assert/strict';
import path from 'node:path';
import { afterEach, describe, it } from 'node:test';
import { APP_ORIGIN, click, screenshot, text, waitFor, waitForPath } from './harness.mjs';
import { HEADING, pickLanguage, READER, waitForSermon } from './reader.mjs';
import { runningProgram } from './suite.mjs';

/** @typedef {import('./harness.mjs').App} App */
/** @typedef {import('puppeteer-core').Page} Page */

const WAIT_MS = 15_000;
const LIST = '[data-sermon-list-panel]';
const ROWS = `${LIST} [data-sermon-rows] [data-sermon-number]`;
const MESSAGE = '[data-message-dialog]';
const HIGHLIGHTED = `${READER} [data-verse-number][aria-current="true"]`;

/** Waits until verse `number` is the highlighted one. @param {Page} page @param {number} number */
async function waitForHighlight(page, number) {
  await page.waitForFunction(
    (selector, expected) => document.querySelector(selector)?.getAttribute('data-verse-number') === expected,
    { timeout: WAIT_MS, polling: 100 },
    HIGHLIGHTED,
    String(number),
  );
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
 * Rows of the database of the content language `code` ("fr-fr"), read through the page's own SQL facility.
 * @param {App} app @param {string} code @param {string} query @param {unknown[]} [values]
 * @returns {Promise<Record<string, any>[]>}
 */
async function selectRows(app, code, query, values = []) {
  const { dbpath } = /** @type {{ dbpath: string }} */ (
    await app.invoke('resolve_db_info', { initial: code, isCommon: false, appDbName: 'zefira', commonDbName: 'common' })
  );
  const file = path.join(app.home, '.local/share/com.prophettobrenn.org', dbpath);
  const db = await app.invoke('sql|load', { db: `sqlite:${file}` });
  return app.invoke('sql|select', { db, query, values });
}

/**
 * The run of letters, or the neighbouring runs with what separates them, of verse `verse` of
 * sermon `sermon` that the fewest verses share, so that its hit is among the first ones, in view.
 * @param {App} app @param {string} code @param {number} sermon @param {number} verse
 */
async function rareTermOf(app, code, sermon, verse) {
  const [row] = await selectRows(
    app,
    code,
    'SELECT v.content FROM verses v JOIN sermons s ON s.id = v.sermon_id WHERE s.number = ? AND v.number = ?',
    [sermon, verse],
  );
  assert.ok(row, `no verse ${verse} in sermon ${sermon}`);
  const plain = String(row.content).replace(/<[^>]*>/g, ' ');
  const runs = [...plain.matchAll(/\p{L}+/gu)].map((match) => ({ start: match.index ?? 0, end: (match.index ?? 0) + match[0].length }));
  // One run of three letters or more, or two or three neighbouring runs: "porte de", "invité. L'ancre".
  const candidates = new Set(
    runs.flatMap(({ start, end }, index) => [
      ...(end - start >= 3 ? [plain.slice(start, end)] : []),
      ...runs.slice(index + 1, index + 3).map((run) => plain.slice(start, run.end)),
    ]),
  );
  let [term, fewest] = ['', Infinity];
  for (const candidate of candidates) {
    // A pair across markup is not in the stored text: it counts 0 and is passed over.
    const [counted] = await selectRows(app, code, 'SELECT count(*) AS count FROM verses WHERE content LIKE ?', [`%${candidate}%`]);
    if (counted && counted.count > 0 && counted.count < fewest) [term, fewest] = [candidate, counted.count];
  }
  assert.ok(fewest <= 8, `"${term}" is in ${fewest} verses`);
  return term;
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

/** Goes to the landing page from the frame and waits for its pictures. @param {Page} page */
async function openLanding(page) {
  await click(page, 'header nav a[href="/landing"]');
  await waitForPath(page, '/landing');
  await page.waitForFunction(() => [...document.images].every((image) => image.complete), { timeout: WAIT_MS });
}

/** @param {Page} page @param {string} lang */
async function chooseLanguage(page, lang) {
  await openLanding(page);
  await pickLanguage(page, lang);
}

/** Sets the theme with the header's button. @param {Page} page @param {'light' | 'dark'} theme */
async function setTheme(page, theme) {
  const dark = theme === 'dark';
  if ((await page.evaluate(() => document.documentElement.classList.contains('dark'))) === dark) return;
  await click(page, '[data-theme-toggle]');
  await page.waitForFunction((wanted) => document.documentElement.classList.contains('dark') === wanted, { timeout: WAIT_MS }, dark);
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

// The languages and themes of the screenshots, with a word of some titles of each language.
const TOUR_LANGUAGES = [
  { code: 'fr-fr', name: 'fr', listTerm: 'lumière' },
  { code: 'en-en', name: 'en', listTerm: 'light' },
  { code: 'cn-zh', name: 'zh', listTerm: '光' },
];
const TOUR_THEMES = /** @type {const} */ (['light', 'dark']);

describe("the reader's main road", () => {
  const program = runningProgram({ languages: ['cn-zh'] }).app;
  let failures = 0;
  afterEach(async (t) => {
    if (t.passed) return;
    failures += 1;
    const { page } = program();
    // What the window showed when the test failed; then no dialog is left to stand in the next test's way.
    await screenshot(page, `sermons-failed-${failures}`).catch(() => {});
    await page.keyboard.press('Escape').catch(() => {});
  });

  it('starts on the landing page without a warning from the router', async () => {
    const { page } = program();
    /** @type {string[]} */
    const messages = [];
    page.on('console', (message) => messages.push(message.text()));
    // Opened again as the host opens it, now that the console is heard.
    await page.goto(`${APP_ORIGIN}index.html`);
    await waitFor(page, 'button[data-lang="fr-fr"]', WAIT_MS);
    assert.equal(await page.evaluate(() => location.pathname), '/landing');
    assert.deepEqual(messages.filter((message) => /route|HydrateFallback/i.test(message)), []);
  });

  it('opens sermon 1 in French after a click on the French flag', async () => {
    const { page } = program();
    await pickLanguage(page, 'fr-fr');
    assert.match(await text(page, HEADING), /^T52-0309 \(Tb\.1\) : La promesse sur la montagne$/);
    assert.equal(await text(page, 'header nav a[aria-current="page"]'), 'Prédications');
    assert.equal(await page.$eval(`${LIST} [data-sermon-number-box]`, (box) => box.getAttribute('placeholder')), 'N° Préd.');
    assert.equal(await page.$eval(`${LIST} [data-sermon-search-box]`, (box) => box.getAttribute('placeholder')), 'Chercher');
  });

  it('narrows the list to the sermons whose title matches the search', async () => {
    const { page } = program();
    const all = await selectRows(program(), 'fr-fr', 'SELECT number FROM sermons WHERE is_active = 1 ORDER BY number');
    await waitFor(page, ROWS);
    // The first rows are shown; the rest are only a scroll away.
    assert.deepEqual((await rowNumbers(page)).slice(0, 3), [1, 2, 3]);
    assert.ok(all.length > 10);

    const term = 'lumière';
    const matching = await selectRows(
      program(),
      'fr-fr',
      'SELECT number, title FROM sermons WHERE is_active = 1 AND (title LIKE ? OR chapter LIKE ?) ORDER BY number',
      [`%${term}%`, `%${term}%`],
    );
    assert.ok(matching.length > 0 && matching.length < all.length, `${matching.length} of ${all.length} match`);
    await retype(page, `${LIST} [data-sermon-search-box]`, term);
    await waitForRows(page, matching.map((row) => row.number));
    const titles = await page.$$eval(ROWS, (rows) => rows.map((row) => row.textContent ?? ''));
    for (const title of titles) assert.match(title, /lumière/i);

    await retype(page, `${LIST} [data-sermon-search-box]`, 'zzqxw');
    await page.waitForFunction((selector) => /Aucun/i.test(document.querySelector(selector)?.textContent ?? ''), { timeout: WAIT_MS }, `${LIST} [role="status"]`);
    await click(page, `${LIST} [data-sermon-search-box] + button[aria-label="Réinitialiser"]`);
    await waitForRows(page, all.slice(0, 5).map((row) => row.number), { first: true });
  });

  it('says a sermon number above the total is not available, and the reader then says so too', async () => {
    const { page } = program();
    // Above the total and above every sermon, listed or not.
    const [highest] = await selectRows(program(), 'fr-fr', 'SELECT max(number) AS number FROM sermons');
    assert.ok(highest && highest.number < 999);
    await retype(page, `${LIST} [data-sermon-number-box]`, '999');
    const message = await takeMessage(page);
    assert.match(message, /Tobrenn 999 n'est pas disponible pour le moment/);
    // The number still reaches the reader, which reports the sermon at once: asking again cannot help.
    await page.waitForFunction(
      (reader) => /aucune prédication disponible en: Français/.test(document.querySelector(reader)?.textContent ?? ''),
      { timeout: WAIT_MS, polling: 200 },
      READER,
    );
    await retype(page, `${LIST} [data-sermon-number-box]`, '1');
    await waitForSermon(page, 1);
  });

  it('takes the list as one stop of the keyboard, whose rows the arrows choose', async () => {
    const { page } = program();
    await retype(page, `${LIST} [data-sermon-number-box]`, '1');
    await waitForSermon(page, 1);
    await click(page, `${LIST} [data-sermon-search-box]`);
    await page.keyboard.press('Tab');
    const listbox = `${LIST} [role="listbox"]`;
    assert.equal(await page.evaluate((selector) => document.activeElement === document.querySelector(selector), listbox), true);
    // From the chosen sermon, two rows down, then Enter.
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    const active = await page.$eval(listbox, (node) => document.getElementById(node.getAttribute('aria-activedescendant') ?? '')?.textContent ?? '');
    assert.match(active, /\(Tb\.3\)/);
    await moveMouseAway(page);
    await screenshot(page, 'sermons-list-keyboard');
    await page.keyboard.press('Enter');
    await waitForSermon(page, 3);
    // One stop: the next Tab leaves the list for the page.
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate((selector) => document.querySelector(selector)?.contains(document.activeElement), LIST), false);
  });

  it('opens the sermon and verse of a verse search hit', async () => {
    const { page } = program();
    const term = await rareTermOf(program(), 'fr-fr', 12, 3);
    const hit = await searchVerses(page, term, 12, 3);
    const marks = await page.$$eval('[data-verse-search-dialog] [data-verse-hit] mark', (nodes) => nodes.map((node) => node.textContent?.toLowerCase()));
    assert.ok(marks.length > 0 && marks.every((mark) => mark === term.toLowerCase()), JSON.stringify(marks));

    await hit.click();
    await page.waitForFunction(() => !document.querySelector('[data-verse-search-dialog]'), { timeout: WAIT_MS });
    await waitForSermon(page, 12);
    await waitForHighlight(page, 3);
    assert.ok((await text(page, HIGHLIGHTED)).includes(term));
    assert.equal(await page.$eval(`${LIST} [data-sermon-number-box]`, (box) => /** @type {HTMLInputElement} */ (box).value), '12');
  });

  it('moves to the sermon and verse of a citation chip', async () => {
    const { page } = program();
    await retype(page, `${LIST} [data-sermon-number-box]`, '12');
    await waitForSermon(page, 12);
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

  it('keeps the cited verse in view once the sermon is laid out', async () => {
    const { page } = program();
    // The cited sermon opens with its picture, above the verses.
    assert.ok(await page.$(`${READER} img`), 'the cited sermon shows no picture');
    await page.waitForFunction(() => [...document.images].every((image) => image.complete), { timeout: WAIT_MS });
    // Below the sticky heading and above the window's lower edge, once the scrolling has ended.
    await page
      .waitForFunction(
        (verseSelector, headingSelector) => {
          const verse = document.querySelector(verseSelector)?.getBoundingClientRect();
          const heading = document.querySelector(headingSelector)?.getBoundingClientRect();
          return verse !== undefined && heading !== undefined && verse.top >= heading.bottom && verse.bottom <= window.innerHeight;
        },
        { timeout: WAIT_MS, polling: 100 },
        HIGHLIGHTED,
        `${READER} header`,
      )
      .catch(async (error) => {
        const box = await page.$eval(HIGHLIGHTED, (node) => JSON.stringify(node.getBoundingClientRect()));
        throw new Error(`the cited verse is out of view at ${box}: ${error.message}`);
      });
  });

  it('marks the term of the in-sermon search and highlights its first verse', async () => {
    const { page } = program();
    const term = await typeCommonWord(page);
    const marks = await page.$$eval(`${READER} [data-verse-number] mark`, (nodes) => nodes.map((node) => node.textContent?.toLowerCase()));
    assert.ok(marks.length >= 1, 'no marks');
    assert.ok(marks.every((mark) => mark === term.toLowerCase()), JSON.stringify(marks));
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

  it('says the sermon has no verse beyond its last, once: the verse does not follow to the next sermon', async () => {
    const { page } = program();
    const last = await page.$$eval(`${READER} [data-verse-number]`, (nodes) => Math.max(...nodes.map((node) => Number(node.getAttribute('data-verse-number')))));
    const heading = await text(page, HEADING);
    const chapter = heading.split(' (')[0];
    await retype(page, `${LIST} [data-verse-number-box]`, String(last + 1));
    const message = await takeMessage(page);
    assert.match(message, new RegExp(`${chapter} ne contient pas de verset ${last + 1}`));
    assert.equal(await page.$eval(`${LIST} [data-verse-number-box]`, (box) => /** @type {HTMLInputElement} */ (box).value), '');

    // Sermon 6 is shorter still.
    await retype(page, `${LIST} [data-sermon-number-box]`, '6');
    await waitForSermon(page, 6);
    assert.equal(await page.$(MESSAGE), null);
  });

  it('starts over at sermon 1 in English when the language changes', async () => {
    const { page } = program();
    await retype(page, `${LIST} [data-sermon-number-box]`, '40');
    await waitForSermon(page, 40);
    await chooseLanguage(page, 'en-en');
    assert.equal(await text(page, 'header nav a[aria-current="page"]'), 'Sermons');
    assert.equal(await page.$eval(`${LIST} [data-sermon-number-box]`, (box) => /** @type {HTMLInputElement} */ (box).value), '1');
    assert.equal(await page.$eval(`${LIST} [data-sermon-number-box]`, (box) => box.getAttribute('placeholder')), 'N° Sermon');
    const [first] = await selectRows(program(), 'en-en', 'SELECT chapter, title FROM sermons WHERE number = 1');
    assert.equal(await text(page, HEADING), `${first?.chapter} (Tb.1) : ${first?.title}`);
  });

  it('clears the in-sermon search when the language changes on the landing page', async () => {
    const { page } = program();
    assert.equal(await page.$eval(`${READER} header input[type="search"]`, (box) => /** @type {HTMLInputElement} */ (box).value), '');
    assert.equal(await page.$$eval(`${READER} mark`, (nodes) => nodes.length), 0);
  });

  // Screenshots of every step, in each language and theme: e2e/screenshots/sermons-<language>-<theme>-<step>.png.
  for (const theme of TOUR_THEMES) {
    for (const { code, name, listTerm } of TOUR_LANGUAGES) {
      it(`shows the landing page, the list, the verse search and the reader in ${name}, ${theme} theme`, async () => {
        const { page } = program();
        const shot = (/** @type {string} */ step) => screenshot(page, `sermons-${name}-${theme}-${step}`);
        await setTheme(page, theme);
        // The landing page speaks the language chosen last: it is chosen first, then shown.
        await chooseLanguage(page, code);
        await openLanding(page);
        await moveMouseAway(page);
        await shot('landing');
        await pickLanguage(page, code);

        await retype(page, `${LIST} [data-sermon-search-box]`, listTerm);
        await page.waitForFunction(
          (selector, term) => {
            const rows = [...document.querySelectorAll(selector)];
            return rows.length > 0 && rows.every((row) => row.textContent?.toLowerCase().includes(term));
          },
          { timeout: WAIT_MS, polling: 100 },
          ROWS,
          listTerm,
        );
        await moveMouseAway(page);
        await shot('list');

        const hit = await searchVerses(page, await rareTermOf(program(), code, 12, 3), 12, 3);
        await moveMouseAway(page);
        await shot('search');
        await hit.click();
        await waitForSermon(page, 12);
        await waitForHighlight(page, 3);
        await typeCommonWord(page);
        await moveMouseAway(page);
        await shot('reader');
      });
    }
  }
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
