// @ts-check
// The interface in the real program: the landing page, the frame around the other pages, the
// themes, the error page, the sidebar on wide and narrow windows, and the page's own
// Content-Security-Policy.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { click, screenshot, text, waitFor, waitForPath } from './harness.mjs';
import { releaseVersions } from './release-package.mjs';
import { runningProgram } from './suite.mjs';
/** @typedef {import('puppeteer-core').Page} Page */

// Nothing answers on port 9: every request to the content API fails at once.
const CLOSED_CONTENT_API = ['--content-api', 'http://127.0.0.1:9/api'];

const SIDEBAR_BOX = '[data-sidebar="sidebar"] > div:last-child';

/** @param {Page} page */
async function waitForLanding(page) {
  await waitForPath(page, '/landing');
  await waitFor(page, 'button[data-lang="en-en"]');
  // The pictures are part of what is checked on the screenshots.
  await page.waitForFunction(() => [...document.images].every((image) => image.complete), { timeout: 10_000 });
}

/** @param {Page} page @param {string} lang */
async function chooseLanguage(page, lang) {
  await click(page, `button[data-lang="${lang}"]`);
  await waitForPath(page, '/sermons');
  await waitForPage(page);
}

// The current page has rendered something: its title, or the sermon reader (which may still be
// waiting for a language that is not installed).
/** @param {Page} page */
async function waitForPage(page) {
  await waitFor(page, 'main > *');
}

/** @param {Page} page @param {string} selector */
async function isShown(page, selector) {
  return page.$eval(selector, (node) => node.getBoundingClientRect().width > 0).catch(() => false);
}

/** @param {Page} page */
async function sidebarWidth(page) {
  return page.$eval(SIDEBAR_BOX, (node) => Math.round(node.getBoundingClientRect().width));
}

/** @param {Page} page @param {number} width */
async function waitForSidebarWidth(page, width) {
  await page.waitForFunction(
    (selector, expected) => Math.round(document.querySelector(selector)?.getBoundingClientRect().width ?? -1) === expected,
    { timeout: 5_000 },
    SIDEBAR_BOX,
    width,
  );
}

/** @param {Page} page */
async function pressCtrlB(page) {
  await page.keyboard.down('Control');
  await page.keyboard.press('b');
  await page.keyboard.up('Control');
}

/** @param {Page} page */
async function isDark(page) {
  return page.evaluate(() => document.documentElement.classList.contains('dark'));
}

/** The brand colours as the engine applies them: indigo header, sand or dark grey page. @param {Page} page */
async function colours(page) {
  return page.evaluate(() => ({
    header: getComputedStyle(/** @type {Element} */ (document.querySelector('header'))).backgroundColor,
    page: getComputedStyle(document.body).backgroundColor,
  }));
}

describe('the interface on a wide screen', () => {
  // The frame's start-up checks ask the content API; a local one answers them, so that the console
  // stays free of errors.
  const program = runningProgram({ keepHome: true, languages: [] });

  it('starts on the landing page, without the frame, and breaks no rule of its security policy', async () => {
    const { page } = program.app();
    /** @type {string[]} */
    const messages = [];
    page.on('console', (message) => {
      // YouTube's player script is out of reach here; the videos page says nothing of it.
      if (message.location().url?.startsWith('https://www.youtube.com/')) return;
      messages.push(`${message.type()}: ${message.text()}`);
    });
    page.on('pageerror', (error) => messages.push(`pageerror: ${error.message}`));
    // From the start again, now that the messages are being collected.
    await page.reload();
    await waitForLanding(page);
    await screenshot(page, 'landing-en-light');

    assert.equal(await page.$('[data-sidebar]'), null);
    assert.equal(await page.$('[data-theme-toggle]'), null);
    assert.equal(await text(page, 'h1'), `Prophet Tobrenn v${(await releaseVersions()).version}`);
    const flags = await page.$$eval('button[data-lang] img', (images) =>
      images.map((image) => `${image.getAttribute('alt')} ${image.getAttribute('src')} ${image.naturalWidth > 0}`),
    );
    assert.deepEqual(flags, [
      'en-en /images/drapeau/en.jpg true',
      'fr-fr /images/drapeau/fr.jpg true',
      'es-es /images/drapeau/es.jpg true',
      'pt-pt /images/drapeau/pt.jpg true',
      'cn-zh /images/drapeau/cn.jpg true',
      'in-hi /images/drapeau/in.jpg true',
      'sa-ar /images/drapeau/sa.jpg true',
      'ir-fa /images/drapeau/ir.jpg true',
    ]);
    const bands = await page.evaluate(() =>
      ['body > #root header', 'body > #root main', 'body > #root footer'].map((selector) =>
        Math.round((document.querySelector(selector)?.getBoundingClientRect().height ?? 0) / window.innerHeight * 100),
      ),
    );
    assert.deepEqual(bands, [5, 87, 8]);
    assert.equal(await page.evaluate(() => document.scrollingElement?.scrollHeight === window.innerHeight), true);

    // Visit every page once, so that each lazily loaded module has run under the policy.
    for (const route of ['/sermons', '/hymns', '/photos', '/videos', '/biographies', '/assemblees']) {
      await click(page, `header nav a[href="${route}"], a[href="${route}"]`);
      await waitForPath(page, route);
      await waitForPage(page);
    }
    // The update check asks the configured update servers, out of reach here, and says so.
    const offlineUpdateCheck = /^error: checking for updates error from server/;
    assert.deepEqual(
      messages.filter((message) => /security policy|refused to|pageerror|^error/i.test(message) && !offlineUpdateCheck.test(message)),
      [],
    );
    // The policy holds: a script written into the page does not run.
    const inlineRan = await page.evaluate(() => {
      const script = document.createElement('script');
      script.textContent = 'document.body.dataset.inlineRan = "yes"';
      document.head.append(script);
      return document.body.dataset.inlineRan === 'yes';
    });
    assert.equal(inlineRan, false);

    // The web engine has no oklch(): a colour written that way would silently vanish. The page
    // cannot fetch its own scheme, so the stylesheet's text comes over the DevTools protocol.
    const devtools = await page.createCDPSession();
    await devtools.send('Page.enable');
    const { frameTree } = await devtools.send('Page.getResourceTree');
    const stylesheets = frameTree.resources.filter((resource) => resource.type === 'Stylesheet');
    assert.ok(stylesheets.length > 0);
    let css = '';
    for (const { url } of stylesheets) {
      css += (await devtools.send('Page.getResourceContent', { frameId: frameTree.frame.id, url })).content;
    }
    await devtools.detach();
    assert.match(css, /\.bg-indigo\b/);
    assert.doesNotMatch(css, /oklch\(/);
  });

  it('opens the sermons in French with the frame after a click on the French flag', async () => {
    const { page } = program.app();
    await click(page, 'header nav a[href="/landing"]');
    await waitForLanding(page);
    await chooseLanguage(page, 'fr-fr');
    await page.mouse.move(900, 600);
    await screenshot(page, 'frame-fr-light');

    assert.equal(await text(page, 'header nav a[aria-current="page"]'), 'Prédications');
    const labels = await page.$$eval('header nav a', (links) => links.map((link) => link.textContent));
    assert.deepEqual(labels.slice(1, 4), ['Biographie', 'Prédications', 'Assemblées']);
    const flag = await page.$eval('[data-sidebar] button img', (image) => ({
      src: new URL(image.src).pathname,
      loaded: image.naturalWidth > 0,
    }));
    assert.deepEqual(flag, { src: '/images/drapeau/fr.jpg', loaded: true });
    assert.match(await text(page, '[data-sidebar] button'), /Prophète Tobrenn\s*Français/i);
    assert.deepEqual(await colours(page), { header: 'rgb(43, 76, 155)', page: 'rgb(228, 205, 170)' });
    assert.deepEqual(JSON.parse((await page.evaluate(() => localStorage.getItem('defauttLangue'))) ?? 'null'), {
      name: 'Français',
      lang: 'fr-fr',
      tr: 'fr',
    });
  });

  it('collapses the sidebar to its icon rail with Ctrl+B and restores it', async () => {
    const { page } = program.app();
    assert.equal(await sidebarWidth(page), 350);
    await pressCtrlB(page);
    await waitForSidebarWidth(page, 48);
    // Only the icons are left; their labels show as tooltips.
    await page.hover('[data-sidebar] nav a[href="/hymns"]');
    const tooltip = await waitFor(page, '[role="tooltip"]');
    assert.equal(await tooltip.evaluate((node) => node.textContent), 'Cantiques');
    await screenshot(page, 'frame-fr-collapsed');
    await page.mouse.move(900, 600);
    await pressCtrlB(page);
    await waitForSidebarWidth(page, 350);
  });

  it("opens the maker's menu to the right of its card", async () => {
    const { page } = program.app();
    await click(page, '[data-sidebar] [aria-haspopup="menu"]');
    const menu = await waitFor(page, '[role="menu"]');
    const [card, box] = await Promise.all([
      page.$eval('[data-sidebar] [aria-haspopup="menu"]', (node) => node.getBoundingClientRect().toJSON()),
      menu.evaluate((node) => node.getBoundingClientRect().toJSON()),
    ]);
    assert.ok(box.left >= card.right, `menu at ${box.left}, card ends at ${card.right}`);
    assert.match(await menu.evaluate((node) => node.textContent ?? ''), /contact@prophettobrenn\.org.*https:\/\/www\.prophettobrenn\.org/);
    await screenshot(page, 'frame-fr-maker-menu');
    await page.keyboard.press('Escape');
  });

  it('shows the error page for an unknown path, and leaves it for the landing page', async () => {
    const { page } = program.app();
    await page.evaluate(() => {
      history.pushState(null, '', '/nope');
      dispatchEvent(new PopStateEvent('popstate'));
    });
    await waitFor(page, '[role="alert"] h1');
    await screenshot(page, 'error-page');
    assert.equal(await text(page, '[role="alert"] h1'), 'An error occurred in the application.');
    assert.match(await text(page, '[role="alert"] p'), /404/);
    const buttons = await page.$$eval('[role="alert"] button', (nodes) => nodes.map((node) => node.textContent));
    assert.deepEqual(buttons, ['Retry', 'Home Page', 'Sermons Page', 'Email Developer', 'Telegram', 'WhatsApp']);
    const look = await page.$eval('[role="alert"] button', (node) => {
      const style = getComputedStyle(node);
      return [style.backgroundColor, style.color, style.borderTopWidth, style.padding, style.borderTopLeftRadius];
    });
    assert.deepEqual(look, ['rgb(255, 255, 255)', 'rgb(46, 125, 50)', '0px', '10px 15px', '8px']);

    await click(page, '[role="alert"] button:nth-child(2)');
    await waitForLanding(page);
  });

  it('keeps the dark theme across a restart', async () => {
    let { page } = program.app();
    await click(page, 'a[href="/sermons"]');
    await waitFor(page, '[data-theme-toggle]');
    assert.equal(await isDark(page), false);
    await click(page, '[data-theme-toggle]');
    await page.waitForFunction(() => document.documentElement.classList.contains('dark'));
    await page.mouse.move(900, 600);
    await screenshot(page, 'frame-fr-dark');
    assert.deepEqual(await colours(page), { header: 'rgb(43, 76, 155)', page: 'rgb(31, 35, 40)' });

    ({ page } = await program.restart());
    await waitForLanding(page);
    assert.equal(await isDark(page), true);
    assert.equal(await page.evaluate(() => localStorage.getItem('theme')), 'dark');
    // The language came back too.
    assert.equal(await text(page, 'header button'), 'Politique de confidentialité');
  });

  for (const [lang, name] of [
    ['cn-zh', 'zh'],
    ['sa-ar', 'ar'],
    ['in-hi', 'hi'],
    ['en-en', 'en'],
  ]) {
    it(`shows the landing page and the frame in ${name}`, async () => {
      const { page } = program.app();
      await chooseLanguage(page, lang);
      await page.mouse.move(900, 600);
      await screenshot(page, `frame-${name}-dark`);
      await click(page, 'header nav a[href="/landing"]');
      await waitForLanding(page);
      await screenshot(page, `landing-${name}`);
    });
  }

  it('shows the English frame in the light theme', async () => {
    const { page } = program.app();
    await chooseLanguage(page, 'en-en');
    await click(page, '[data-theme-toggle]');
    await page.waitForFunction(() => !document.documentElement.classList.contains('dark'));
    await page.mouse.move(900, 600);
    await screenshot(page, 'frame-en-light');
    assert.equal(await text(page, 'header nav a[aria-current="page"]'), 'Sermons');
  });
});

describe('the interface on a narrow window, with the content API out of reach', () => {
  // The window takes nine tenths of the screen: 720 x 540 here, below the 768 px breakpoint.
  const program = runningProgram({ screen: { width: 800, height: 600 }, args: CLOSED_CONTENT_API });

  it('fits the landing page into the small window', async () => {
    const { page } = program.app();
    await waitForLanding(page);
    assert.ok((await page.evaluate(() => window.innerWidth)) < 768);
    assert.equal(await page.evaluate(() => document.scrollingElement?.scrollHeight === window.innerHeight), true);
    await screenshot(page, 'landing-narrow');
  });

  it('hides the header links and the sidebar, and opens the sidebar as a sheet with Ctrl+B', async () => {
    const { page } = program.app();
    await click(page, 'a[href="/sermons"]');
    await waitForPath(page, '/sermons');
    await waitForPage(page);
    assert.equal(await isShown(page, 'header nav'), false);
    assert.equal(await page.$('[data-sidebar="panel"]'), null);
    assert.equal(await page.$('[data-sidebar="sidebar"]'), null);
    await screenshot(page, 'frame-narrow');

    await pressCtrlB(page);
    await waitFor(page, '[data-sidebar="sheet"] [data-sidebar="panel"]');
    const sheetWidth = await page.$eval('[data-sidebar="sheet"]', (node) => node.getBoundingClientRect().width);
    assert.equal(sheetWidth, 350);

    // Regression: below 768 pixels the sermon list, its boxes and the text size could not be reached.
    const panel = '[data-sidebar="sheet"] [data-sermon-list-panel]';
    await waitFor(page, `${panel} [data-sermon-rows] [data-sermon-number="3"]`);
    await page.mouse.move(5, 5);
    await screenshot(page, 'frame-narrow-sheet');
    const box = await waitFor(page, `${panel} [data-sermon-number-box]`);
    await box.click({ clickCount: 3 });
    await page.keyboard.press('Backspace');
    await box.type('2');
    await page.waitForFunction(() => /\(Tb\.2\)/.test(document.querySelector('[data-sermon-reader] h1')?.textContent ?? ''), { timeout: 10_000 });
    const thumb = await waitFor(page, `${panel} [role="slider"]`);
    await thumb.focus();
    await page.keyboard.press('End');
    await page.waitForFunction(
      () => getComputedStyle(/** @type {Element} */ (document.querySelector('[data-sermon-reader] [data-verse-number]'))).fontSize === '60px',
      { timeout: 10_000 },
    );
    await page.keyboard.press('Home');
    // A sermon chosen in the list opens, and the sheet gives the reader room.
    await click(page, `${panel} [data-sermon-rows] [data-sermon-number="3"]`);
    await page.waitForFunction(() => !document.querySelector('[data-sidebar="sheet"]'), { timeout: 10_000 });
    await page.waitForFunction(() => /\(Tb\.3\)/.test(document.querySelector('[data-sermon-reader] h1')?.textContent ?? ''), { timeout: 10_000 });
    await screenshot(page, 'frame-narrow-reader');

    // A page chosen in the sheet opens, and the sheet gives the page room.
    await pressCtrlB(page);
    await click(page, '[data-sidebar="sheet"] a[href="/hymns"]');
    await waitForPath(page, '/hymns');
    await page.waitForFunction(() => !document.querySelector('[data-sidebar="sheet"]'));
  });

  it("opens the maker's menu below its card in the sheet", async () => {
    const { page } = program.app();
    await pressCtrlB(page);
    await click(page, '[data-sidebar="sheet"] [aria-haspopup="menu"]');
    const menu = await waitFor(page, '[role="menu"]');
    const [card, box] = await Promise.all([
      page.$eval('[data-sidebar="sheet"] [aria-haspopup="menu"]', (node) => node.getBoundingClientRect().toJSON()),
      menu.evaluate((node) => node.getBoundingClientRect().toJSON()),
    ]);
    // Below the card unless the window's edge turns it over; never beside it.
    assert.ok(box.left < card.right, `menu at ${box.left}, card ends at ${card.right}`);
    await screenshot(page, 'frame-narrow-maker-menu');
    await page.keyboard.press('Escape');
    // A second Escape while the menu is still closing would go to the menu, not to the sheet.
    await page.waitForFunction(() => !document.querySelector('[role="menu"]'));
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !document.querySelector('[data-sidebar="sheet"]'));
  });

  it('says it is offline, not to wait, when a language to download waits for the network', async () => {
    const { page } = program.app();
    const devtools = await page.createCDPSession();
    try {
      // The engine reports itself offline, as when the machine loses its network.
      await devtools.send('Network.enable');
      await devtools.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
      await page.waitForFunction(() => !navigator.onLine);
      await pressCtrlB(page);
      await click(page, '[data-sidebar="sheet"] a[href="/landing"]');
      await waitForPath(page, '/landing');
      // Hindi did not ship: its database must come from the content API.
      await click(page, 'button[data-lang="in-hi"]');
      await waitForPath(page, '/sermons');
      const offline = 'आप ऑफ़लाइन हैं। डाउनलोड करने के लिए कृपया इंटरनेट से जुड़ें।';
      await page.waitForFunction(
        (expected) => document.querySelector('[data-sermon-reader] [role="status"]')?.textContent?.includes(expected),
        { timeout: 10_000 },
        offline,
      );
      await screenshot(page, 'frame-narrow-offline');
    } finally {
      await devtools.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
      await devtools.detach();
    }
  });
});
