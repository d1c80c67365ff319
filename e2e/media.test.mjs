// @ts-check
// Recordings and documents in the real program: a sermon's recording downloaded from its list row
// (the progress dialog, the orange icon, the file on disk as the server sent it), the header's
// download history, a verse's document downloaded then opened by the system's opener, and the
// player on files from disk once the content server is gone: seeking, next and previous across
// sermons, repeat one and all, stop with its question.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { access, readFile } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';
import { after, describe, it } from 'node:test';
import { click, screenshot, text, waitFor } from './harness.mjs';
import { pickLanguage, READER, waitForSermon } from './reader.mjs';
import { runningProgram } from './suite.mjs';
import { recordingOpener } from './system-opener.mjs';

/** @typedef {import('./harness.mjs').App} App */
/** @typedef {import('puppeteer-core').Page} Page */

const WAIT_MS = 15_000;
const LIST = '[data-sermon-list-panel]';
const row = (/** @type {number} */ number) => `${LIST} [data-sermon-rows] [data-sermon-number="${number}"]`;
const HEADER_ACTIONS = `${READER} header [data-media-actions]`;
const PROGRESS = '[data-download-progress]';
const CONFIRM = '[data-confirm-dialog]';
const MESSAGE = '[data-message-dialog]';
const HISTORY_MENU = '[data-history-menu]';
const BAR = '[data-player-bar]';
const AUDIO = `${BAR} audio`;
const ORANGE = 'rgb(249, 115, 22)';

/**
 * Rows of the French database, read through the page's own SQL facility.
 * @param {App} app @param {string} query @param {unknown[]} [values]
 * @returns {Promise<Record<string, any>[]>}
 */
async function frenchRows(app, query, values = []) {
  const db = await app.invoke('sql|load', { db: `sqlite:${await frenchDatabase(app)}` });
  return app.invoke('sql|select', { db, query, values });
}

/** @param {App} app */
async function frenchDatabase(app) {
  const { dbpath } = /** @type {{ dbpath: string }} */ (
    await app.invoke('resolve_db_info', { initial: 'fr-fr', isCommon: false, appDbName: 'zefira', commonDbName: 'common' })
  );
  return path.join(app.home, '.local/share/com.prophettobrenn.org', dbpath);
}

/** "<chapter> : <title>" of French sermon `number`, as the player shows it. @param {App} app @param {number} number */
async function sermonTitle(app, number) {
  const [sermon] = await frenchRows(app, 'SELECT chapter, title FROM sermons WHERE number = ?', [number]);
  return `${sermon.chapter} : ${sermon.title}`;
}

/** @param {Page} page @returns {Promise<Record<string, any>[]>} */
async function history(page) {
  return page.evaluate(() => JSON.parse(localStorage.getItem('download_history') ?? '[]'));
}

/** Clicks the button of an open dialog that reads `label`. @param {Page} page @param {string} dialog @param {string} label */
async function pressInDialog(page, dialog, label) {
  const button = await page.waitForFunction(
    (selector, wanted) => [...document.querySelectorAll(`${selector} button`)].find((node) => (node.getAttribute('aria-label') ?? node.textContent) === wanted),
    { timeout: WAIT_MS, polling: 100 },
    dialog,
    label,
  );
  await /** @type {import('puppeteer-core').ElementHandle<Element>} */ (button).click();
}

/** Waits until nothing matches `selector` (a dialog or a menu done closing). @param {Page} page @param {string} selector */
async function waitGone(page, selector) {
  await page.waitForFunction((wanted) => !document.querySelector(wanted), { timeout: WAIT_MS, polling: 100 }, selector);
}

/** The player's state as the page has it. @param {Page} page */
async function playing(page) {
  return page.$eval(AUDIO, (node) => {
    const audio = /** @type {HTMLAudioElement} */ (node);
    return { src: audio.src, paused: audio.paused, time: audio.currentTime, duration: audio.duration };
  });
}

/** Waits until the bar plays `title` from the file on disk, its time moving. @param {Page} page @param {string} title */
async function waitForPlaying(page, title) {
  await page
    .waitForFunction(
      (bar, audioSelector, wanted) => {
        const audio = /** @type {HTMLAudioElement | null} */ (document.querySelector(audioSelector));
        return (
          document.querySelector(`${bar} [data-player-title]`)?.getAttribute('title') === wanted &&
          audio?.src.startsWith('tobrenn-media://files/Sermons/fr/fr/') &&
          !audio.paused &&
          audio.currentTime > 0.2
        );
      },
      { timeout: WAIT_MS, polling: 100 },
      BAR,
      AUDIO,
      title,
    )
    .catch(async (error) => {
      const state = await page.$eval(`${BAR} [data-player-title]`, (node) => node.getAttribute('title')).catch(() => 'no bar');
      throw new Error(`not playing ${title} (title ${state}, ${JSON.stringify(await playing(page).catch(() => null))}): ${error.message}`);
    });
}

/**
 * Shows sermon `number` in the reader, chosen in the list's number box. A number beyond the list
 * (the sample's last sermons are not active) is still shown, after a message that says so.
 * @param {Page} page @param {number} number @param {{ beyondList?: boolean }} [options]
 */
async function goToSermon(page, number, { beyondList = false } = {}) {
  const box = await waitFor(page, `${LIST} [data-sermon-number-box]`);
  await box.click({ clickCount: 3 });
  await page.keyboard.press('Backspace');
  await box.type(String(number));
  if (beyondList) {
    await waitFor(page, `${MESSAGE}[role="dialog"]`);
    await page.keyboard.press('Escape');
    await waitGone(page, MESSAGE);
  }
  await waitForSermon(page, number);
}


describe('recordings and documents', () => {
  const opener = recordingOpener();
  after(() => opener.remove());
  const program = runningProgram({ languages: [], env: { PATH: `${opener.folder}:${process.env.PATH}` } });
  /** @type {string} */
  let downloads;
  /** @type {Record<number, string>} */
  const titles = {};
  /** @type {string[]} */
  const consoleLines = [];

  /** The file of a finished download, as the history names it. @param {Page} page @param {string} name */
  const downloaded = async (page, name) => {
    const entry = (await history(page)).find((item) => item.fileOriginalName === name);
    assert.ok(entry, `no history entry for ${name}`);
    return path.join(downloads, 'Alvectobrenn', entry.folder, 'fr/fr', `${entry.fileName}.mp3`);
  };

  it('downloads a recording from its list row, showing its progress, and the icon turns orange', async () => {
    const app = program.app();
    const { page } = app;
    page.on('console', (message) => consoleLines.push(message.text()));
    downloads = /** @type {string} */ (await app.invoke('path|resolve_directory', { directory: 'Download' }));
    // The sample content leaves its last sermon without a recording; this one gets one, so that
    // "next" from it has nothing to follow and "repeat all" something to wrap from.
    const database = await frenchDatabase(app);
    await access(database);
    await promisify(execFile)('sqlite3', [database, `UPDATE sermons SET audio = '${program.content().media}/audio/fr/70.mp3' WHERE number = 70`]);
    for (const number of [1, 2, 70]) titles[number] = await sermonTitle(app, number);

    await page.waitForFunction(() => !['/', '/index.html'].includes(location.pathname), { timeout: WAIT_MS });
    if ((await page.evaluate(() => location.pathname)) !== '/landing') await click(page, 'a[href="/landing"]');
    await pickLanguage(page, 'fr-fr');

    // Slow enough to be seen on its way.
    await program.content().paceMedia('audio/fr/1.mp3', { chunk: 2048, delayMs: 60 });
    const button = `${row(1)} [data-download-button]`;
    assert.equal(await page.$eval(button, (node) => node.getAttribute('data-downloaded')), null);
    await click(page, button);
    // The heading on the way, read at the same moment as the bar.
    const heading = await page.waitForFunction(
      (dialog) => {
        const now = Number(document.querySelector(`${dialog} [role="progressbar"]`)?.getAttribute('aria-valuenow'));
        return now > 5 && now < 95 && document.querySelector(`${dialog} h2`)?.textContent;
      },
      { timeout: WAIT_MS, polling: 50 },
      PROGRESS,
    );
    await screenshot(page, 'media-progress-dialog');
    assert.equal(await heading.jsonValue(), "Téléchargement de l'audio en cours, veuillez patienter.");
    await page.waitForFunction(
      (dialog) => document.querySelector(`${dialog} [role="progressbar"]`)?.getAttribute('aria-valuenow') === '100',
      { timeout: WAIT_MS, polling: 100 },
      PROGRESS,
    );
    assert.equal(await text(page, `${PROGRESS} h2`), 'Téléchargement terminé! Veuillez fermer la fenêtre!');
    assert.match(await text(page, PROGRESS), /100%/);
    await pressInDialog(page, PROGRESS, 'Fermer');
    await waitGone(page, PROGRESS);

    await page.waitForFunction(
      (selector, orange) => {
        const node = document.querySelector(selector);
        return node?.getAttribute('data-downloaded') === 'true' && getComputedStyle(node).color === orange;
      },
      { timeout: WAIT_MS, polling: 100 },
      button,
      ORANGE,
    );
    // The file on disk is what the server sent.
    await program.content().paceMedia('audio/fr/1.mp3', { delayMs: 0 });
    const served = Buffer.from(await (await fetch(`${program.content().media}/audio/fr/1.mp3`)).arrayBuffer());
    assert.deepEqual(await readFile(await downloaded(page, titles[1])), served);
    assert.ok(consoleLines.includes('Téléchargement 101 terminé'), consoleLines.join('\n'));
  });

  it('lists a running download and a finished one in the header menu', async () => {
    const { page } = program.app();
    await program.content().paceMedia('audio/fr/2.mp3', { chunk: 1024, delayMs: 100 });
    await click(page, `${row(2)} [data-download-button]`);
    await page.waitForFunction(
      (dialog) => Number(document.querySelector(`${dialog} [role="progressbar"]`)?.getAttribute('aria-valuenow')) > 0,
      { timeout: WAIT_MS, polling: 50 },
      PROGRESS,
    );
    // Closed, the download goes on in the background.
    await pressInDialog(page, PROGRESS, 'Fermer');
    await waitGone(page, PROGRESS);

    await click(page, '[data-history-button]');
    await page.waitForFunction(
      (menu) => document.querySelectorAll(`${menu} [data-history-entry]`).length === 2 && document.querySelector(`${menu} [role="progressbar"]`),
      { timeout: WAIT_MS, polling: 50 },
      HISTORY_MENU,
    );
    await screenshot(page, 'media-history-menu');
    assert.equal(await text(page, '[data-history-badge]'), '1');
    const names = await page.$$eval(`${HISTORY_MENU} [data-history-entry] span[title]`, (nodes) => nodes.map((node) => node.getAttribute('title')));
    assert.deepEqual(names, [titles[1], titles[2]]);

    await page.waitForFunction(
      (menu) => document.querySelectorAll(`${menu} [data-history-open="audio"]`).length === 2 && !document.querySelector('[data-history-badge]'),
      { timeout: 30_000, polling: 100 },
      HISTORY_MENU,
    );
    assert.ok(await page.$(`${HISTORY_MENU} [data-history-clear]`), 'no "clear all" with finished entries');
    await page.keyboard.press('Escape');
    await waitGone(page, HISTORY_MENU);
    await page.waitForFunction(
      (selector) => document.querySelector(selector)?.getAttribute('data-downloaded') === 'true',
      { timeout: WAIT_MS, polling: 100 },
      `${row(2)} [data-download-button]`,
    );
  });

  it("downloads the last sermon's recording from the reader's heading", async () => {
    const { page } = program.app();
    await goToSermon(page, 70, { beyondList: true });
    await click(page, `${HEADER_ACTIONS} [data-download-button]`);
    await page.waitForFunction(
      (dialog) => document.querySelector(`${dialog} [role="progressbar"]`)?.getAttribute('aria-valuenow') === '100',
      { timeout: WAIT_MS, polling: 100 },
      PROGRESS,
    );
    await pressInDialog(page, PROGRESS, 'Fermer');
    await waitGone(page, PROGRESS);
    await page.waitForFunction(
      (selector) => document.querySelector(selector)?.getAttribute('data-downloaded') === 'true',
      { timeout: WAIT_MS, polling: 100 },
      `${HEADER_ACTIONS} [data-download-button]`,
    );
  });

  it("downloads a verse's document, then opens it with the system's application", async () => {
    const app = program.app();
    const { page } = app;
    // The first verse of the sample content with a document among its links.
    const [verse] = await frenchRows(
      app,
      `SELECT s.number AS sermon, v.number AS verse, v.verse_links AS links FROM verses v JOIN sermons s ON s.id = v.sermon_id
       WHERE v.verse_links LIKE '%"type":"document"%' ORDER BY s.number, v.number LIMIT 1`,
    );
    assert.ok(verse, 'no verse with a document');
    const links = JSON.parse(verse.links);
    const index = links.findIndex((/** @type {{ type: string }} */ link) => link.type === 'document');
    const link = links[index];
    // A tenth of the document at a time, to see its percent beside the buttons.
    const size = (await (await fetch(link.url)).arrayBuffer()).byteLength;
    await program.content().paceMedia(new URL(link.url).pathname.replace(/^\/media\//, ''), { chunk: Math.ceil(size / 10), delayMs: 150 });

    await goToSermon(page, verse.sermon);
    const buttons = `${READER} [data-verse-number="${verse.verse}"] [data-verse-links] button`;
    const button = (await page.$$(buttons))[index];
    assert.ok(button, 'no button for the document');
    await button.evaluate((node) => node.scrollIntoView({ block: 'center' }));
    const expectedLabel = `Télécharger ${link.content} (${link.fileName})${links.length > 1 ? ` (${index + 1})` : ''}`;
    assert.equal(await button.evaluate((node) => node.textContent), expectedLabel);

    await button.click();
    await waitFor(page, `${READER} [data-verse-number="${verse.verse}"] [data-verse-link-percent]`);
    await screenshot(page, 'media-verse-links');
    await page.waitForFunction(
      (url) => JSON.parse(localStorage.getItem('download_history') ?? '[]').some((/** @type {any} */ item) => item.url === url && item.status === 'completed'),
      { timeout: 30_000, polling: 100 },
      link.url,
    );
    // Downloaded, a document waits for the next press to be opened.
    assert.deepEqual(await opener.calls(), []);

    await button.click();
    const entry = (await history(page)).find((item) => item.url === link.url);
    const file = path.join(downloads, 'Alvectobrenn/Others/fr/fr/pdf', `${entry.fileName}.pdf`);
    assert.deepEqual(await opener.waitForCalls(), [`1|${file}`]);
    assert.equal((await readFile(file)).subarray(0, 5).toString('latin1'), '%PDF-');
  });

  it('plays a recording from disk with the server gone, and seeks to its middle', async () => {
    const { page } = program.app();
    await program.content().stop();
    // Chosen, sermon 1's row is in sight again.
    await goToSermon(page, 1);
    await click(page, `${row(1)} [data-play-button]`);
    await waitForPlaying(page, titles[1]);
    await screenshot(page, 'media-player-bar');
    // Broke: the sidebar, wider than the room the bar leaves, hid the bar's left end and the title's start.
    const edges = await page.evaluate((bar) => {
      const right = (/** @type {string} */ selector) => document.querySelector(selector)?.getBoundingClientRect().right ?? NaN;
      const left = (/** @type {string} */ selector) => document.querySelector(selector)?.getBoundingClientRect().left ?? NaN;
      return { sidebar: right('[data-sidebar="sidebar"] > div:last-child'), bar: left(bar), title: left(`${bar} [data-player-title]`) };
    }, BAR);
    assert.ok(edges.bar >= edges.sidebar - 1 && edges.title > edges.sidebar, JSON.stringify(edges));
    assert.equal(await page.$eval(`${row(1)} [data-play-button]`, (node) => getComputedStyle(node).color), ORANGE);

    await click(page, `${BAR} .rhap_progress-container`);
    const { duration } = await playing(page);
    await page.waitForFunction(
      (selector, middle) => {
        const audio = /** @type {HTMLAudioElement} */ (document.querySelector(selector));
        return !audio.paused && audio.currentTime > middle + 0.2 && audio.currentTime < middle + 2;
      },
      { timeout: WAIT_MS, polling: 50 },
      AUDIO,
      duration / 2,
    );
  });

  it('goes to the next sermon and back', async () => {
    const { page } = program.app();
    await click(page, `${BAR} button[aria-label="Suivant"]`);
    await waitForPlaying(page, titles[2]);
    await click(page, `${BAR} button[aria-label="Précédent"]`);
    await waitForPlaying(page, titles[1]);
  });

  it('plays the same recording again at its end with "repeat one"', async () => {
    const { page } = program.app();
    await click(page, `${BAR} [data-repeat-mode="none"]`);
    await waitFor(page, `${BAR} [data-repeat-mode="one"]`);
    await page.$eval(AUDIO, (node) => {
      const audio = /** @type {HTMLAudioElement & { ends?: number }} */ (node);
      audio.ends = 0;
      audio.addEventListener('ended', () => (audio.ends = (audio.ends ?? 0) + 1));
      audio.currentTime = audio.duration - 0.5;
    });
    await page.waitForFunction(
      (selector) => {
        const audio = /** @type {HTMLAudioElement & { ends?: number }} */ (document.querySelector(selector));
        return (audio.ends ?? 0) >= 1 && !audio.paused && audio.currentTime > 0.2 && audio.currentTime < 3;
      },
      { timeout: WAIT_MS, polling: 50 },
      AUDIO,
    );
    await waitForPlaying(page, titles[1]);
  });

  it('follows the last sermon with nothing, unless "repeat all" goes back to where next was first asked', async () => {
    const { page } = program.app();
    await goToSermon(page, 70, { beyondList: true });
    await click(page, `${HEADER_ACTIONS} [data-play-button]`);
    await waitForPlaying(page, titles[70]);
    // Every title the bar shows from here on.
    await page.$eval(`${BAR} [data-player-title]`, (node) => {
      const shown = /** @type {string[]} */ ([node.getAttribute('title') ?? '']);
      /** @type {any} */ (window).titlesShown = shown;
      new MutationObserver(() => shown.push(node.getAttribute('title') ?? '')).observe(node, { attributes: true, attributeFilter: ['title'] });
    });
    // "Repeat one" is still on: next from the last sermon finds nothing and changes nothing.
    await click(page, `${BAR} button[aria-label="Suivant"]`);
    await click(page, `${BAR} [data-repeat-mode="one"]`);
    await waitFor(page, `${BAR} [data-repeat-mode="all"]`);
    await click(page, `${BAR} button[aria-label="Suivant"]`);
    await waitForPlaying(page, titles[1]);
    assert.deepEqual(await page.evaluate(() => /** @type {any} */ (window).titlesShown), [titles[70], titles[1]]);
  });

  it('stops only once the question is confirmed', async () => {
    const { page } = program.app();
    await click(page, `${BAR} [data-player-stop]`);
    await waitFor(page, CONFIRM);
    assert.equal(await text(page, `${CONFIRM} [data-message]`), "Voulez-vous vraiment arrêter l'audio et fermer le lecteur?");
    await pressInDialog(page, CONFIRM, 'Annuler');
    await waitGone(page, CONFIRM);
    await waitForPlaying(page, titles[1]);

    await click(page, `${BAR} [data-player-stop]`);
    await pressInDialog(page, CONFIRM, 'Confirmer');
    await waitGone(page, CONFIRM);
    await waitGone(page, BAR);
  });
});
