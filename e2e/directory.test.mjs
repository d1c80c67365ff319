// @ts-check
// The assemblies directory and the biography in the real program: the country, city and assembly
// chain on the shipped common database, the search, the leader's card, and the biography's
// emphasised headings in both themes, in French and in Arabic (served by the local content server).
import assert from 'node:assert/strict';
import path from 'node:path';
import { describe, it } from 'node:test';
import { click, screenshot, waitFor, waitForPath } from './harness.mjs';
import { pickLanguage } from './reader.mjs';
import { runningProgram } from './suite.mjs';

/** @typedef {import('puppeteer-core').Page} Page */
/** @typedef {import('./harness.mjs').App} App */
/** @typedef {'country' | 'city'} PickerKind */

const WAIT_MS = 15_000;
const ROWS = '[data-assemblies-table] tbody tr';
const FILTER = '[data-assemblies-table] input';
const LEADER_DIALOG = '[data-leader-dialog]';
const BIOGRAPHY = '[data-biography-text]';
const EMPHASISED = `${BIOGRAPHY} :is(h1, h2) > b`;
// A heading the biography writes with attributes of its own.
const OWN_LOOK = `${BIOGRAPHY} :is(h1, h2)[style]`;
const picker = (/** @type {PickerKind} */ kind) => `[data-directory-picker="${kind}"] button`;
// The open picker's list (the sidebar's sermon list is a list box too).
const PICKER_OPTIONS = '[data-radix-popper-content-wrapper] [role="listbox"] [role="option"]';

/**
 * Rows of the common database, read through the page's own SQL facility.
 * @param {App} app @param {string} query @param {unknown[]} [values]
 * @returns {Promise<Record<string, any>[]>}
 */
async function commonRows(app, query, values = []) {
  const { dbpath } = /** @type {{ dbpath: string }} */ (
    await app.invoke('resolve_db_info', { initial: 'fr-fr', isCommon: true, appDbName: 'zefira', commonDbName: 'common' })
  );
  const db = await app.invoke('sql|load', { db: `sqlite:${path.join(app.home, '.local/share/com.prophettobrenn.org', dbpath)}` });
  return app.invoke('sql|select', { db, query, values });
}

/** Every assembly with its place in the directory and the leader of its newest leadership row. */
const DIRECTORY = `
  SELECT a.id, a.name, c.id AS city_id, c.libelle AS city, co.name AS country,
         head.id AS head_id, b.id AS brother_id, b.full_name, b.phone
  FROM assemblies a
  JOIN cities c ON c.id = a.city_id
  JOIN countries co ON co.id = c.country_id
  LEFT JOIN heads head ON head.id = (SELECT MAX(id) FROM heads WHERE assembly_id = a.id)
  LEFT JOIN brothers b ON b.id = head.brother_id
  ORDER BY co."order", c."order", a.id DESC`;

/** @param {Page} page @param {string} route */
async function openPage(page, route) {
  await click(page, `header nav a[href="${route}"], a[href="${route}"]`);
  await waitForPath(page, route);
}

/** The first cells of the table's rows: the names shown, or the one "no result" row. @param {Page} page */
const shownNames = (page) => page.$$eval(ROWS, (rows) => rows.map((row) => /** @type {HTMLTableRowElement} */ (row).cells[0]?.textContent));

/** @param {Page} page @param {string[]} names */
async function waitForNames(page, names) {
  await page
    .waitForFunction(
      (selector, expected) => JSON.stringify([...document.querySelectorAll(selector)].map((row) => /** @type {HTMLTableRowElement} */ (row).cells[0]?.textContent)) === expected,
      { timeout: WAIT_MS, polling: 50 },
      ROWS,
      JSON.stringify(names),
    )
    .catch(async (error) => {
      assert.deepEqual(await shownNames(page), names, String(error));
    });
}

/** @param {Page} page @param {PickerKind} kind */
const pickerText = (page, kind) => page.$eval(picker(kind), (node) => node.textContent);

/** @param {Page} page @param {PickerKind} kind @param {string} text */
async function waitForPicker(page, kind, text) {
  await page.waitForFunction((selector, expected) => document.querySelector(selector)?.textContent === expected, { timeout: WAIT_MS }, picker(kind), text);
}

/** Chooses `entry` in the picker of `kind`, as a reader does: open, click, and the list is gone. @param {Page} page @param {PickerKind} kind @param {string} entry */
async function choose(page, kind, entry) {
  await click(page, picker(kind));
  await waitFor(page, PICKER_OPTIONS);
  const options = await page.$$(PICKER_OPTIONS);
  const texts = await Promise.all(options.map((option) => option.evaluate((node) => node.textContent)));
  const index = texts.indexOf(entry);
  assert.ok(index >= 0, `${entry} is not among ${texts.join(', ')}`);
  await options[index]?.click();
  await page.waitForFunction((selector) => !document.querySelector(selector), { timeout: WAIT_MS }, PICKER_OPTIONS);
}

/** @param {Page} page @param {{ country: string, city: string }} place */
async function goTo(page, { country, city }) {
  if ((await pickerText(page, 'country')) !== country) await choose(page, 'country', country);
  await waitFor(page, picker('city'));
  if ((await pickerText(page, 'city')) !== city) await choose(page, 'city', city);
  await waitForPicker(page, 'city', city);
}

/** The look of an element as the engine computed it. @param {Page} page @param {string} selector */
const lookOf = (page, selector) =>
  page.$eval(selector, (node) => {
    const style = getComputedStyle(node);
    return { color: style.color, fontSize: style.fontSize, fontWeight: style.fontWeight };
  });

/**
 * The heading with attributes of its own: whether it holds a bold element, whether its colour is
 * the one its own style attribute gives, and its size.
 * @param {Page} page
 */
const ownLook = (page) =>
  page.$eval(OWN_LOOK, (node) => {
    const probe = document.createElement('span');
    probe.setAttribute('style', node.getAttribute('style') ?? '');
    document.body.append(probe);
    const own = getComputedStyle(probe).color;
    probe.remove();
    const style = getComputedStyle(node);
    return { bold: node.querySelector('b') !== null, sameColour: style.color === own, fontSize: style.fontSize };
  });

/** Waits until every picture of the page has loaded, then saves the window. @param {Page} page @param {string} name */
async function settledScreenshot(page, name) {
  await page.waitForFunction(() => [...document.images].every((image) => image.complete), { timeout: WAIT_MS });
  await page.mouse.move(5, 300);
  await screenshot(page, name);
}

describe('the assemblies directory and the biography', () => {
  const program = runningProgram({ languages: ['sa-ar'] });

  it('opens on the first country and its first city, and takes the first city of another country', async () => {
    const { page } = program.app();
    const app = program.app();
    await page.waitForFunction(() => location.pathname === '/landing', { timeout: WAIT_MS });
    await pickLanguage(page, 'fr-fr');
    await openPage(page, '/assemblees');

    const directory = await commonRows(app, DIRECTORY);
    const countries = await commonRows(app, 'SELECT id, name FROM countries ORDER BY "order"');
    const citiesOf = (/** @type {number} */ countryId) => commonRows(app, 'SELECT id, libelle FROM cities WHERE country_id = ? ORDER BY "order"', [countryId]);
    const namesIn = (/** @type {number} */ cityId) => directory.filter((row) => row.city_id === cityId).map((row) => row.name);

    const [first] = countries;
    const firstCities = await citiesOf(first?.id);
    assert.ok(firstCities.length >= 2, 'the first country has several cities');
    await waitForNames(page, namesIn(firstCities[0]?.id));
    assert.deepEqual([await pickerText(page, 'country'), await pickerText(page, 'city')], [first?.name, firstCities[0]?.libelle]);
    await settledScreenshot(page, 'directory-assemblies-fr-light');

    // The last city of the first country: its assemblies, or the one "no result" row.
    const last = firstCities.at(-1);
    await choose(page, 'city', last?.libelle);
    const lastNames = namesIn(last?.id);
    await waitForNames(page, lastNames.length > 0 ? lastNames : ['Aucun résultat.']);

    const next = countries[1];
    const nextCities = await citiesOf(next?.id);
    await choose(page, 'country', next?.name);
    await waitForPicker(page, 'city', nextCities[0]?.libelle);
    await waitForNames(page, namesIn(nextCities[0]?.id));
  });

  it('searches the names of the chosen city as they are typed, and keeps the search across cities', async () => {
    const { page } = program.app();
    const app = program.app();
    const directory = await commonRows(app, DIRECTORY);
    const city = directory.find((row) => directory.filter((other) => other.city_id === row.city_id).length >= 3);
    assert.ok(city, 'a city with three assemblies or more');
    await goTo(page, city);
    const inCity = directory.filter((row) => row.city_id === city.city_id);
    await waitForNames(page, inCity.map((row) => row.name));

    // The last word of the newest one's name, which some of the others do not have.
    const word = String(city.name).split(' ').at(-1) ?? '';
    const matching = inCity.filter((row) => row.name.toLowerCase().includes(word.toLowerCase())).map((row) => row.name);
    assert.ok(matching.length < inCity.length, `${word} is in every name of ${city.city}`);
    await click(page, FILTER);
    await page.keyboard.type(word, { delay: 30 });
    await waitForNames(page, matching);
    // The table came afresh with the new count, and the reader is still typing in its box.
    assert.equal(await page.evaluate((filter) => document.activeElement === document.querySelector(filter), FILTER), true);
    assert.equal(await page.$eval(FILTER, (node) => /** @type {HTMLInputElement} */ (node).value), word);

    // Another city of the same country keeps the search.
    const other = directory.find((row) => row.country === city.country && row.city_id !== city.city_id);
    assert.ok(other);
    await choose(page, 'city', other.city);
    const otherMatching = directory.filter((row) => row.city_id === other.city_id && row.name.toLowerCase().includes(word.toLowerCase()));
    await waitForNames(page, otherMatching.length > 0 ? otherMatching.map((row) => row.name) : ['Aucun résultat.']);
    assert.equal(await page.$eval(FILTER, (node) => /** @type {HTMLInputElement} */ (node).value), word);

    await page.$eval(FILTER, (node) => /** @type {HTMLInputElement} */ (node).select());
    await page.keyboard.press('Backspace');
    await waitForNames(page, directory.filter((row) => row.city_id === other.city_id).map((row) => row.name));
  });

  it('shows the leader of a row on Detail, and opens nothing for a row without one', async () => {
    const { page } = program.app();
    const directory = await commonRows(program.app(), DIRECTORY);
    const led = directory.find((row) => row.brother_id !== null);
    const leaderless = directory.find((row) => row.head_id === null);
    const missing = directory.find((row) => row.head_id !== null && row.brother_id === null);
    assert.ok(led && leaderless && missing, 'the directory has a led assembly, one without a leadership row and one whose leader is missing');

    for (const row of [leaderless, missing]) {
      await goTo(page, row);
      const detail = `[data-leader-button="${row.id}"]`;
      await page.waitForFunction((selector) => document.querySelector(selector)?.getAttribute('data-leader') === 'none', { timeout: WAIT_MS }, detail);
      await click(page, detail);
      // Whatever the click sets off is on screen within a few frames.
      await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 300)));
      assert.equal(await page.$(LEADER_DIALOG), null, `a dialog opened for ${row.name}`);
    }

    await goTo(page, led);
    await click(page, `[data-leader-button="${led.id}"][data-leader="found"]`);
    await waitFor(page, LEADER_DIALOG);
    const lines = await page.$$eval(`${LEADER_DIALOG} h2, ${LEADER_DIALOG} p`, (nodes) => nodes.map((node) => node.textContent));
    assert.deepEqual(lines, ['Informations dirigeant', `Nom: ${led.full_name}`, `Téléphone: ${led.phone}`]);
    await settledScreenshot(page, 'directory-leader-dialog');
    const [close] = await page.$$(`${LEADER_DIALOG} button`);
    assert.equal(await close?.evaluate((node) => node.textContent), 'Fermer');
    await close?.click();
    await page.waitForFunction((selector) => !document.querySelector(selector), { timeout: WAIT_MS }, LEADER_DIALOG);
  });

  it('shows the biography beside the portrait, its plain headings emphasised in each theme', async () => {
    const { page } = program.app();
    await openPage(page, '/biographies');
    await waitFor(page, EMPHASISED);
    const portrait = await page.$eval(`img[src="/images/photo-prophete.jpg"]`, (node) => {
      const box = node.getBoundingClientRect();
      // Layout can land a fraction of a pixel off at some window sizes.
      return { float: getComputedStyle(node).cssFloat, width: Math.round(box.width), height: Math.round(box.height), alt: node.getAttribute('alt') };
    });
    assert.deepEqual(portrait, { float: 'left', width: 200, height: 200, alt: 'background' });
    assert.equal(await page.$eval(BIOGRAPHY, (node) => getComputedStyle(node).textAlign), 'justify');

    assert.deepEqual(await lookOf(page, EMPHASISED), { color: 'rgb(45, 119, 168)', fontSize: '22px', fontWeight: '700' });
    // A heading with attributes keeps the look they give it: no bold element, its own colour, the
    // text's size.
    assert.deepEqual(await ownLook(page), { bold: false, sameColour: true, fontSize: (await lookOf(page, BIOGRAPHY)).fontSize });
    await settledScreenshot(page, 'directory-biography-fr-light');

    await click(page, '[data-theme-toggle]');
    await page.waitForFunction(() => document.documentElement.classList.contains('dark'), { timeout: WAIT_MS });
    assert.deepEqual(await lookOf(page, EMPHASISED), { color: 'rgb(255, 165, 0)', fontSize: '22px', fontWeight: '700' });
    assert.deepEqual(await ownLook(page), { bold: false, sameColour: true, fontSize: (await lookOf(page, BIOGRAPHY)).fontSize });
    await settledScreenshot(page, 'directory-biography-fr-dark');

    await openPage(page, '/assemblees');
    await waitFor(page, `${ROWS} [data-leader-button]`);
    await settledScreenshot(page, 'directory-assemblies-fr-dark');
  });

  it('shows both pages in Arabic, the biography read from the right', async () => {
    const { page } = program.app();
    await openPage(page, '/landing');
    await pickLanguage(page, 'sa-ar');

    await openPage(page, '/biographies');
    await waitFor(page, EMPHASISED);
    assert.equal(await page.$eval(BIOGRAPHY, (node) => getComputedStyle(node).direction), 'rtl');
    assert.deepEqual(await lookOf(page, EMPHASISED), { color: 'rgb(255, 165, 0)', fontSize: '22px', fontWeight: '700' });
    await settledScreenshot(page, 'directory-biography-ar-dark');
    await openPage(page, '/assemblees');
    await waitFor(page, `${ROWS} [data-leader-button]`);
    await settledScreenshot(page, 'directory-assemblies-ar-dark');

    await click(page, '[data-theme-toggle]');
    await page.waitForFunction(() => !document.documentElement.classList.contains('dark'), { timeout: WAIT_MS });
    await settledScreenshot(page, 'directory-assemblies-ar-light');
    await openPage(page, '/biographies');
    await waitFor(page, EMPHASISED);
    assert.equal((await lookOf(page, EMPHASISED)).color, 'rgb(45, 119, 168)');
    await settledScreenshot(page, 'directory-biography-ar-light');
  });
});
