// @ts-check
// The photo gallery and the videos in the real program: French from the shipped content, Arabic
// from the local content server, the pictures from its sample media. YouTube is played by us: cut
// off over the DevTools protocol, then answered on the wire by a local HTTPS stand-in
// (gallery.mjs), which also sees the referrer the host gives the player's requests.
import assert from 'node:assert/strict';
import { after, describe, it } from 'node:test';
import { APP_ORIGIN, click, screenshot, waitFor, waitForPath } from './harness.mjs';
import { startPlayerHost } from './gallery.mjs';
import { pickLanguage } from './reader.mjs';
import { runningProgram } from './suite.mjs';

/** @typedef {import('./harness.mjs').App} App */
/** @typedef {import('puppeteer-core').Page} Page */
/** @typedef {{ id: number, title: string, description: string, url: string }} GalleryRow */

const WAIT_MS = 15_000;
const PHOTO_CARDS = '[data-photo-card]';
const VIDEO_CARDS = '[data-video-card]';
const VIEWER = '[data-image-viewer]';
const VIEWER_IMAGE = `${VIEWER} img[alt="fullscreen"]`;
const SEARCH_BOX = '[data-gallery] input[type="text"]';
const PAGE_BARS = '[data-gallery] nav[aria-label]';

/**
 * Rows of the content database of `code`, read through the page's own SQL facility.
 * @param {App} app @param {string} code @param {string} query @param {unknown[]} [values]
 * @returns {Promise<GalleryRow[]>}
 */
async function contentRows(app, code, query, values = []) {
  const { dbpath } = /** @type {{ dbpath: string }} */ (
    await app.invoke('resolve_db_info', { initial: code, isCommon: false, appDbName: 'zefira', commonDbName: 'common' })
  );
  const db = await app.invoke('sql|load', { db: `sqlite:${app.home}/.local/share/com.prophettobrenn.org/${dbpath}` });
  return app.invoke('sql|select', { db, query, values });
}

/** Waits until `condition` holds, looked at every 50 ms. @param {() => boolean} condition */
async function until(condition) {
  const deadline = Date.now() + WAIT_MS;
  while (!condition()) {
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${condition}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

/** @param {Page} page @param {string} cards @param {number} count */
const waitForCards = (page, cards, count) =>
  page.waitForFunction((selector, expected) => document.querySelectorAll(selector).length === expected, { timeout: WAIT_MS, polling: 50 }, cards, count);

/** The "Page n / m" texts of the bars, top to bottom. @param {Page} page */
const barTexts = (page) => page.$$eval('[data-gallery] p[aria-live]', (bars) => bars.map((bar) => bar.textContent));

/** Waits until the bars read `texts`, top to bottom. @param {Page} page @param {string[]} texts */
const waitForBars = (page, texts) =>
  page.waitForFunction(
    (expected) => JSON.stringify([...document.querySelectorAll('[data-gallery] p[aria-live]')].map((bar) => bar.textContent)) === expected,
    { timeout: WAIT_MS, polling: 50 },
    JSON.stringify(texts),
  );

const PHOTOS = `${PHOTO_CARDS} img`;
const VIDEO_TITLES = `${VIDEO_CARDS} h3`;

/**
 * Waits until the cards show exactly `values`, in order: each picture's address (`PHOTOS`) or
 * each title (`VIDEO_TITLES`).
 * @param {Page} page @param {string} selector @param {string[]} values
 */
const waitForShown = (page, selector, values) =>
  page.waitForFunction(
    (shown, expected) => JSON.stringify([...document.querySelectorAll(shown)].map((node) => node.getAttribute('src') ?? node.textContent)) === expected,
    { timeout: WAIT_MS, polling: 50 },
    selector,
    JSON.stringify(values),
  );

/** Clicks the button named `name` of the bar below the cards. @param {Page} page @param {string} name */
async function clickLastBar(page, name) {
  const buttons = await page.$$(`${PAGE_BARS} button[aria-label="${name}"]`);
  const last = buttons.at(-1);
  assert.ok(last, `no ${name} button`);
  await last.click();
}

/** Replaces the search box's text. @param {Page} page @param {string} text */
async function search(page, text) {
  const box = await waitFor(page, SEARCH_BOX);
  await box.click({ clickCount: 3 });
  await page.keyboard.press('Backspace');
  if (text) await box.type(text);
}

/** Opens a page of the frame from the header. @param {Page} page @param {string} route */
async function openRoute(page, route) {
  await click(page, `header a[href="${route}"], a[href="${route}"]`);
  await waitForPath(page, route);
}

/** Opens the landing page and the language `lang` from its flag. @param {Page} page @param {string} lang */
async function openLanguage(page, lang) {
  // At start the page is on "/index.html" until the router, after the splash, takes it on.
  await page.waitForFunction(() => !['/', '/index.html'].includes(location.pathname), { timeout: WAIT_MS });
  if ((await page.evaluate(() => location.pathname)) !== '/landing') await click(page, 'a[href="/landing"]');
  await pickLanguage(page, lang);
}

/** Waits until every picture of the cards in view has loaded and been decoded. @param {Page} page */
async function waitForPicturesInView(page) {
  const inView = `[...document.querySelectorAll(${JSON.stringify(PHOTOS)})].filter((image) => image.getBoundingClientRect().top < innerHeight)`;
  await page.waitForFunction(`${inView}.every((image) => image.complete && image.naturalWidth > 0)`, { timeout: WAIT_MS, polling: 100 });
  // Decoded off the main thread, a picture may still be painted a moment later.
  await page.evaluate(`Promise.all(${inView}.map((image) => image.decode()))`);
}

/** The viewer's image: its transform as written and its box on screen. @param {Page} page */
const viewerImage = (page) =>
  page.$eval(VIEWER_IMAGE, (image) => {
    const box = image.getBoundingClientRect();
    return {
      transform: /** @type {HTMLElement} */ (image).style.transform,
      width: box.width,
      height: box.height,
      centreX: box.x + box.width / 2,
      centreY: box.y + box.height / 2,
    };
  });

/** Waits for the transform to be written and its 0.2 s animation to end. @param {Page} page @param {string} transform */
async function waitForTransform(page, transform) {
  await page.waitForFunction((selector, expected) => /** @type {HTMLElement} */ (document.querySelector(selector))?.style.transform === expected, { timeout: WAIT_MS }, VIEWER_IMAGE, transform);
  await page.waitForFunction((selector) => document.querySelector(selector)?.getAnimations().length === 0, { timeout: WAIT_MS }, VIEWER_IMAGE);
}

/** @param {Page} page @param {string} name */
const viewerButton = (page, name) => waitFor(page, `${VIEWER} button[aria-label="${name}"]`);

/** @param {Page} page @param {string} name */
const isDisabled = async (page, name) => (await viewerButton(page, name)).evaluate((button) => /** @type {HTMLButtonElement} */ (button).disabled);

/** The identifier K2's addresses name: after "?list=", else after "?v=", up to "&". @param {string} url */
const identifierOf = (url) => /[?](?:list|v)=([^&]+)/.exec(url.includes('?list=') ? url.slice(url.indexOf('?list=')) : url)?.[1];

describe('the photo gallery and the videos', () => {
  /** @type {Awaited<ReturnType<typeof startPlayerHost>> | undefined} */
  let playerHost;
  // Filled once the stand-in listens, before the program starts.
  /** @type {string[]} */
  const args = [];
  const program = runningProgram({
    languages: ['sa-ar'],
    args,
    prepare: async () => {
      playerHost = await startPlayerHost();
      args.push(...playerHost.args);
    },
  });
  after(() => playerHost?.stop());
  const host = () => {
    assert.ok(playerHost, 'the stand-in of the player hosts is not running');
    return playerHost;
  };

  it('shows the photos of the local media server, searches them, keeps the page number for a new size, and opens the viewer', async () => {
    const app = program.app();
    const { page } = app;
    await openLanguage(page, 'fr-fr');
    await openRoute(page, '/photos');
    await waitForCards(page, PHOTO_CARDS, 12);

    const rows = await contentRows(app, 'fr-fr', 'SELECT id, title, description, url FROM photos ORDER BY id DESC');
    await waitForShown(page, PHOTOS, rows.slice(0, 12).map((row) => row.url));
    assert.ok(rows.every((row) => row.url.startsWith(`${program.content().media}/photos/`)), rows[0]?.url);
    const pages = Math.ceil(rows.length / 12);
    assert.deepEqual(await barTexts(page), [`Page 1 / ${pages}`, `Page 1 / ${pages}`]);
    // Pictures are loaded only near the screen, and all of them once scrolled to.
    await waitForPicturesInView(page);
    await page.mouse.move(5, 300);
    await screenshot(page, 'gallery-photos-fr-light');
    await page.$eval(`${PHOTO_CARDS}:last-of-type`, (card) => card.scrollIntoView());
    await page.$$eval(PHOTOS, (images) => images.forEach((image) => image.scrollIntoView()));
    await waitForPicturesInView(page);
    assert.equal(await page.$$eval(PHOTOS, (images) => images.every((image) => /** @type {HTMLImageElement} */ (image).naturalWidth > 0)), true);

    // A word of a title finds the photos whose title or description holds it.
    const word = /** @type {string} */ (rows[0]?.title.split(' ').at(-1));
    const found = await contentRows(app, 'fr-fr', 'SELECT url FROM photos WHERE title LIKE ?1 OR description LIKE ?1 ORDER BY id DESC', [`%${word}%`]);
    await search(page, word);
    await waitForShown(page, PHOTOS, found.slice(0, 12).map((row) => row.url));
    await search(page, '');
    await waitForBars(page, [`Page 1 / ${pages}`, `Page 1 / ${pages}`]);

    // Page 2, then 20 a page: still page 2.
    await clickLastBar(page, 'suivant');
    await waitForShown(page, PHOTOS, rows.slice(12, 24).map((row) => row.url));
    const pickers = await page.$$('[data-gallery] button[aria-labelledby]');
    await pickers.at(-1)?.click();
    await click(page, '[role="menuitemradio"]:nth-child(2)');
    await waitForShown(page, PHOTOS, rows.slice(20, 40).map((row) => row.url));
    assert.equal((await barTexts(page)).at(-1), `Page 2 / ${Math.ceil(rows.length / 20)}`);

    // The viewer: the picture fitted to the window, at zoom 1.
    await page.$eval(`${PHOTO_CARDS} button`, (button) => button.scrollIntoView());
    await click(page, `${PHOTO_CARDS} button`);
    await waitFor(page, VIEWER_IMAGE);
    assert.equal(await page.$eval(VIEWER, (viewer) => viewer.getAttribute('aria-labelledby') && document.getElementById(String(viewer.getAttribute('aria-labelledby')))?.textContent), 'Image en plein écran');
    await page.waitForFunction((selector) => /** @type {HTMLImageElement} */ (document.querySelector(selector))?.naturalWidth > 0, { timeout: WAIT_MS }, VIEWER_IMAGE);
    const fitted = await viewerImage(page);
    const window = await page.evaluate(() => ({ width: innerWidth, height: innerHeight }));
    assert.ok(fitted.width <= window.width, `${fitted.width} > ${window.width}`);
    assert.deepEqual([await isDisabled(page, 'Zoom arrière'), await isDisabled(page, 'Réinitialiser le zoom')], [true, true]);

    // At zoom 1 a drag moves nothing.
    await page.mouse.move(fitted.centreX, fitted.centreY);
    await page.mouse.down();
    await page.mouse.move(fitted.centreX + 40, fitted.centreY + 40, { steps: 4 });
    await page.mouse.up();
    assert.equal((await viewerImage(page)).transform, 'scale(1) translate(0px, 0px)');

    // Beside the picture the wheel scrolls nothing: the page behind is locked (it scrolled once, its
    // bar showing over the viewer).
    const scrolled = () => page.evaluate(() => [scrollY, document.querySelector('main')?.scrollTop]);
    const scrollBefore = await scrolled();
    assert.ok(fitted.centreX - fitted.width / 2 > 3 || fitted.centreY - fitted.height / 2 > 3, 'the picture fills the window');
    await page.mouse.move(3, 3);
    await page.mouse.wheel({ deltaY: 400 });
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    assert.deepEqual(await scrolled(), scrollBefore);

    await (await viewerButton(page, 'Zoom avant')).click();
    await waitForTransform(page, 'scale(1.5) translate(0px, 0px)');
    // Over the picture it zooms by tenths, and still scrolls nothing.
    await page.mouse.move(fitted.centreX, fitted.centreY);
    await page.mouse.wheel({ deltaY: -100 });
    await waitForTransform(page, 'scale(1.6) translate(0px, 0px)');
    assert.deepEqual(await scrolled(), scrollBefore);
    const zoomed = await viewerImage(page);
    assert.ok(Math.abs(zoomed.width / fitted.width - 1.6) < 0.01, `${zoomed.width} / ${fitted.width}`);

    // Dragged by 50, 30: the offset is the pointer's way, which the scale makes 1.6 times longer on screen.
    await page.mouse.down();
    await page.mouse.move(fitted.centreX + 50, fitted.centreY + 30, { steps: 5 });
    await page.mouse.up();
    const dragged = await viewerImage(page);
    assert.equal(dragged.transform, 'scale(1.6) translate(50px, 30px)');
    assert.ok(Math.abs(dragged.centreX - zoomed.centreX - 80) < 1 && Math.abs(dragged.centreY - zoomed.centreY - 48) < 1, JSON.stringify({ zoomed, dragged }));
    await page.mouse.move(window.width / 2, 10);
    await screenshot(page, 'gallery-viewer-fr-light');

    await (await viewerButton(page, 'Réinitialiser le zoom')).click();
    await waitForTransform(page, 'scale(1) translate(0px, 0px)');
    assert.deepEqual([await isDisabled(page, 'Zoom arrière'), await isDisabled(page, 'Réinitialiser le zoom')], [true, true]);
    await page.keyboard.press('Escape');
    await page.waitForFunction((selector) => !document.querySelector(selector), { timeout: WAIT_MS }, VIEWER);
  });

  it('lists and searches the videos with YouTube out of reach, saying nothing of it', async () => {
    const app = program.app();
    const { page } = app;
    const devtools = await page.createCDPSession();
    /** @type {string[]} */
    const cut = [];
    devtools.on('Fetch.requestPaused', ({ requestId, request }) => {
      cut.push(request.url);
      void devtools.send('Fetch.failRequest', { requestId, errorReason: 'InternetDisconnected' }).catch(() => {});
    });
    await devtools.send('Fetch.enable', { patterns: [{ urlPattern: 'https://www.youtube.com/*' }, { urlPattern: 'https://www.youtube-nocookie.com/*' }] });
    try {
      await openRoute(page, '/videos');
      await waitForCards(page, VIDEO_CARDS, 12);
      const rows = await contentRows(app, 'fr-fr', 'SELECT id, title, description, url FROM videos ORDER BY id DESC');
      await waitForShown(page, VIDEO_TITLES, rows.slice(0, 12).map((row) => row.title));
      const seeMore = await page.$$eval(VIDEO_CARDS, (cards) => cards.map((card) => card.querySelector('button') !== null));
      assert.deepEqual(seeMore, rows.slice(0, 12).map((row) => [...row.description].length > 10));

      // "See more" shows the description as the dialog's title, closed by its red button.
      const described = seeMore.indexOf(true);
      await (await page.$$(`${VIDEO_CARDS} button`))[0]?.click();
      const dialog = await waitFor(page, '[role="dialog"]');
      const title = await dialog.evaluate((node) => document.getElementById(String(node.getAttribute('aria-labelledby')))?.textContent);
      assert.equal(title, rows[described]?.description);
      await page.mouse.move(5, 300);
      await screenshot(page, 'gallery-description-fr-light');
      await click(page, '[role="dialog"] button.bg-red-600');
      await page.waitForFunction(() => !document.querySelector('[role="dialog"]'), { timeout: WAIT_MS });

      const word = /** @type {string} */ (rows[0]?.title.split(' ').at(-1));
      const found = await contentRows(app, 'fr-fr', 'SELECT title FROM videos WHERE title LIKE ?1 OR description LIKE ?1 ORDER BY id DESC', [`%${word}%`]);
      await search(page, word);
      await waitForShown(page, VIDEO_TITLES, found.slice(0, 12).map((row) => row.title));

      // The player's script was asked for and refused; nothing reached the wire, nothing is said.
      assert.ok(cut.includes('https://www.youtube.com/iframe_api'), cut.join(', '));
      assert.deepEqual(host().requests, []);
      assert.equal(await page.$$eval('[role="alert"], [role="alertdialog"], [role="dialog"]', (nodes) => nodes.length), 0);
      assert.equal(await page.$$eval(`${VIDEO_CARDS} iframe`, (frames) => frames.length), 0);
      await page.mouse.move(5, 300);
      await screenshot(page, 'gallery-videos-fr-light-offline');
    } finally {
      await devtools.send('Fetch.disable');
      await devtools.detach();
    }
  });

  it("creates each card's player for its identifier and pauses it when ready, the player's requests carrying the maker's site as referrer", async () => {
    const app = program.app();
    const { page } = app;
    host().serve(true);
    // The script of the failed attempt is never asked again in one run of the page: start it anew.
    await page.goto(`${APP_ORIGIN}videos`);
    await waitForCards(page, VIDEO_CARDS, 12);
    await page.waitForFunction(() => /** @type {any} */ (window).standInPlayers?.length === 12, { timeout: WAIT_MS });
    const rows = await contentRows(app, 'fr-fr', 'SELECT url FROM videos ORDER BY id DESC LIMIT 12');
    const players = await page.evaluate(() => /** @type {any} */ (window).standInPlayers);
    assert.deepEqual(
      players.map((/** @type {any} */ player) => [player.videoId, player.paused]),
      rows.map((row) => [identifierOf(row.url), 1]),
    );

    // On the wire, the script and each embed frame carry the origin of the maker's site.
    const makerWebsite = await page.evaluate(() => /** @type {any} */ (window).__HOST__.settings.makerWebsite);
    const referer = `${new URL(makerWebsite).origin}/`;
    const frames = rows.map((row) => `https://www.youtube.com/embed/${identifierOf(row.url)}?enablejsapi=1`);
    await page.waitForFunction((count) => document.querySelectorAll('[data-stand-in-player]').length === count, { timeout: WAIT_MS }, frames.length);
    await until(() => host().requests.filter((request) => request.url.includes('/embed/')).length === frames.length);
    const seen = (/** @type {string} */ url) => host().requests.filter((request) => request.url === url).map((request) => request.headers.referer);
    assert.deepEqual(seen('https://www.youtube.com/iframe_api'), [referer]);
    assert.deepEqual(frames.map(seen), frames.map(() => [referer]));
    await page.mouse.move(5, 300);
    await screenshot(page, 'gallery-videos-fr-light');
  });

  it('shows both pages and the viewer in the dark theme, and in Arabic', async () => {
    const { page } = program.app();
    /** @param {string} name */
    const shootAll = async (name) => {
      await openRoute(page, '/photos');
      await waitForCards(page, PHOTO_CARDS, 12);
      await waitForPicturesInView(page);
      await page.mouse.move(5, 300);
      await screenshot(page, `gallery-photos-${name}`);
      await click(page, `${PHOTO_CARDS} button`);
      await waitFor(page, VIEWER_IMAGE);
      await page.waitForFunction((selector) => /** @type {HTMLImageElement} */ (document.querySelector(selector))?.naturalWidth > 0, { timeout: WAIT_MS }, VIEWER_IMAGE);
      // Its first button zooms in, whatever the language.
      await click(page, `${VIEWER} button`);
      await page.waitForFunction((selector) => document.querySelector(selector)?.getAnimations().length === 0, { timeout: WAIT_MS }, VIEWER_IMAGE);
      await screenshot(page, `gallery-viewer-${name}`);
      await page.keyboard.press('Escape');
      await page.waitForFunction((selector) => !document.querySelector(selector), { timeout: WAIT_MS }, VIEWER);
      await openRoute(page, '/videos');
      await waitForCards(page, VIDEO_CARDS, 12);
      await page.waitForFunction((selector) => document.querySelectorAll(selector).length === 12, { timeout: WAIT_MS }, '[data-stand-in-player]');
      await screenshot(page, `gallery-videos-${name}`);
    };

    await click(page, '[data-theme-toggle]');
    await shootAll('fr-dark');
    await click(page, 'a[href="/landing"]');
    await waitForPath(page, '/landing');
    await pickLanguage(page, 'sa-ar');
    await shootAll('ar-dark');
    await click(page, '[data-theme-toggle]');
    await shootAll('ar-light');
    // The Arabic captions and titles read from the right, and stand at the right of their card.
    const sides = (/** @type {string} */ selector) =>
      page.$eval(selector, (node) => {
        const text = document.createRange();
        text.selectNodeContents(node);
        return [getComputedStyle(node).direction, Math.round(node.getBoundingClientRect().right - text.getBoundingClientRect().right)];
      });
    assert.deepEqual(await sides(`${VIDEO_CARDS} h3`), ['rtl', 0]);
    await openRoute(page, '/photos');
    await waitForCards(page, PHOTO_CARDS, 12);
    assert.deepEqual(await sides(`${PHOTO_CARDS} [data-photo-caption]`), ['rtl', 0]);
  });
});
