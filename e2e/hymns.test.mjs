// @ts-check
// The hymns page in the real program, in one start: an album picked, a word found only in the
// lyrics of its songs, the lyrics dialog and its PDF (read back with the poppler tools), a song
// played and the next of its album after it; then the page and the dialog in French and Arabic,
// light and dark: the same hymns, another interface.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { after, describe, it } from 'node:test';
import { click, screenshot, text, waitFor, waitForPath } from './harness.mjs';
import { answerDialog } from './header-controls.mjs';
import { pickLanguage } from './reader.mjs';
import { runningProgram } from './suite.mjs';
import { recordingOpener } from './system-opener.mjs';

/** @typedef {import('./harness.mjs').App} App */
/** @typedef {import('puppeteer-core').Page} Page */
/** @typedef {{ id: number, title: string, content: string | null, audio: string | null, order: number }} SongRow */

const run = promisify(execFile);
const screenshotDir = fileURLToPath(new URL('./screenshots/', import.meta.url));
const WAIT_MS = 15_000;
const PAGE = '[data-hymns-page]';
const PICKER = `${PAGE} [data-album-picker] button`;
const FILTER = `${PAGE} input[type="text"]`;
const TITLES = `${PAGE} [data-song-title]`;
const DIALOG = '[data-lyrics-dialog]';
const BAR = '[data-player-bar]';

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

/** The active songs of an album, by order. @param {App} app @param {number} album @returns {Promise<SongRow[]>} */
async function albumSongs(app, album) {
  return /** @type {SongRow[]} */ (
    await commonRows(app, 'SELECT id, title, content, audio, "order" FROM sings WHERE album_id = ? AND is_active = 1 ORDER BY "order"', [album])
  );
}

/** A word of five letters or more that the lyrics of some songs hold and no title does. @param {SongRow[]} songs */
function wordOnlyInLyrics(songs) {
  const inTitles = (/** @type {string} */ word) => songs.some((song) => song.title.toLowerCase().includes(word));
  const word = songs
    .flatMap((song) => (song.content ?? '').toLowerCase().split(/[^a-z]+/))
    .find((candidate) => candidate.length >= 5 && !inTitles(candidate));
  assert.ok(word, 'the sample lyrics hold a word that no title holds');
  return word;
}

/** Waits until the table's page shows these titles. @param {Page} page @param {string[]} titles */
async function waitForTitles(page, titles) {
  await page
    .waitForFunction(
      (selector, wanted) => JSON.stringify([...document.querySelectorAll(selector)].map((cell) => cell.textContent)) === wanted,
      { timeout: WAIT_MS, polling: 100 },
      TITLES,
      JSON.stringify(titles),
    )
    .catch(async (error) => {
      const shown = await page.$$eval(TITLES, (cells) => cells.map((cell) => cell.textContent));
      throw new Error(`the table shows ${JSON.stringify(shown)}, not ${JSON.stringify(titles)}: ${error.message}`);
    });
}

/** The row of the table that shows `title`. @param {Page} page @param {string} title */
async function rowOf(page, title) {
  const row = await page.waitForFunction(
    (selector, wanted) => [...document.querySelectorAll(selector)].find((cell) => cell.textContent === wanted)?.closest('tr'),
    { timeout: WAIT_MS, polling: 100 },
    TITLES,
    title,
  );
  return /** @type {import('puppeteer-core').ElementHandle<HTMLTableRowElement>} */ (row);
}

/** Waits until nothing matches `selector`. @param {Page} page @param {string} selector */
const waitGone = (page, selector) => page.waitForFunction((gone) => !document.querySelector(gone), { timeout: WAIT_MS, polling: 100 }, selector);

/** Opens the lyrics of the song `title`; answers the dialog. @param {Page} page @param {string} title */
async function openLyrics(page, title) {
  await (await (await rowOf(page, title)).waitForSelector('[data-lyrics-button]'))?.click();
  return waitFor(page, `${DIALOG} [data-lyrics]`);
}

/** @param {Page} page */
async function closeLyrics(page) {
  await page.keyboard.press('Escape');
  await waitGone(page, DIALOG);
}

/** The player's title, or null without a player. @param {Page} page */
const playerTitle = (page) => page.$eval(`${BAR} [data-player-title]`, (node) => node.getAttribute('title')).catch(() => null);

/** @param {Page} page @param {string} title */
async function waitForPlayerTitle(page, title) {
  await page.waitForFunction(
    (selector, wanted) => document.querySelector(selector)?.getAttribute('title') === wanted,
    { timeout: WAIT_MS, polling: 100 },
    `${BAR} [data-player-title]`,
    title,
  ).catch(async (error) => {
    throw new Error(`the player shows ${await playerTitle(page)}, not ${title}: ${error.message}`);
  });
}

/** @param {Page} page @param {'light' | 'dark'} theme */
async function useTheme(page, theme) {
  const dark = () => page.evaluate(() => document.documentElement.classList.contains('dark'));
  if ((await dark()) !== (theme === 'dark')) await click(page, '[data-theme-toggle]');
  await page.waitForFunction((wanted) => document.documentElement.classList.contains('dark') === wanted, { timeout: WAIT_MS }, theme === 'dark');
}

/** Opens the hymns page from the header. @param {Page} page */
async function openHymns(page) {
  await click(page, 'header a[href="/hymns"]');
  await waitForPath(page, '/hymns');
  await waitFor(page, TITLES);
}

describe('hymns', () => {
  const opener = recordingOpener();
  const program = runningProgram({ languages: ['sa-ar'], env: { PATH: `${opener.folder}:${process.env.PATH}` } });
  after(() => opener.remove());

  /** @type {{ id: number, title: string }[]} */
  let albums = [];
  /** @type {SongRow[]} */
  let songs = [];

  it('lists the first album under its picker, and the songs of the album picked', async () => {
    const app = program.app();
    const { page } = app;
    await pickLanguage(page, 'fr-fr');
    albums = /** @type {{ id: number, title: string }[]} */ (await commonRows(app, 'SELECT id, title FROM albums WHERE is_active = 1 ORDER BY "order"'));
    await openHymns(page);
    assert.equal(await text(page, PICKER), albums[0]?.title);
    await waitForTitles(page, (await albumSongs(app, albums[0]?.id ?? 0)).slice(0, 10).map((song) => song.title));

    const second = albums[1];
    assert.ok(second, 'the sample has a second album');
    await click(page, PICKER);
    const option = await page.waitForFunction(
      (wanted) => [...document.querySelectorAll('[role="option"]')].find((node) => node.textContent === wanted),
      { timeout: WAIT_MS },
      second.title,
    );
    await /** @type {import('puppeteer-core').ElementHandle<Element>} */ (option).click();
    songs = await albumSongs(app, second.id);
    await waitForTitles(page, songs.slice(0, 10).map((song) => song.title));
    assert.equal(await text(page, PICKER), second.title);
  });

  it('finds the songs whose lyrics alone hold a word', async () => {
    const { page } = program.app();
    const word = wordOnlyInLyrics(songs);
    await (await waitFor(page, FILTER)).type(word);
    const found = songs.filter((song) => (song.content ?? '').toLowerCase().includes(word));
    assert.ok(found.length > 0 && found.length < songs.length, `"${word}" is in the lyrics of some songs, not all`);
    await waitForTitles(page, found.slice(0, 10).map((song) => song.title));
  });

  it("shows a song's lyrics under its album's title, and saves them as a PDF that opens", async () => {
    const { page } = program.app();
    const word = wordOnlyInLyrics(songs);
    const song = songs.find((candidate) => (candidate.content ?? '').toLowerCase().includes(word));
    assert.ok(song?.content);
    const lyrics = await openLyrics(page, song.title);
    assert.equal(await text(page, `${DIALOG} h2`), albums[1]?.title);
    const shownLines = await lyrics.evaluate((node) => /** @type {HTMLElement} */ (node).innerText.split('\n'));
    assert.deepEqual(shownLines.filter(Boolean), song.content.split('\n').filter(Boolean));

    await click(page, `${DIALOG} [data-lyrics-pdf-button]`);
    await waitGone(page, DIALOG);
    const [count, file = ''] = String((await opener.waitForCalls(1)).at(-1)).split('|');
    assert.equal(count, '1', 'the file goes to the opener as one argument');
    const downloads = await program.app().invoke('path|resolve_directory', { directory: 'Download' });
    assert.equal(path.dirname(file), path.join(String(downloads), 'Alvectobrenn/Hymns/pdf'));
    assert.match(path.basename(file), new RegExp(`^${song.order}-[a-z0-9-]+-[a-z0-9-]+\\.pdf$`));

    assert.match((await run('pdfinfo', [file])).stdout, /^Page size: .* \(A4\)$/m);
    const printed = (await run('pdftotext', ['-layout', file, '-'])).stdout;
    const squeezed = (/** @type {string} */ value) => value.replace(/\s+/g, ' ').trim();
    const printedLines = printed.split('\n').map(squeezed).filter(Boolean);
    assert.deepEqual(printedLines, [albums[1]?.title, ...song.content.split('\n').map(squeezed).filter(Boolean)]);
    await mkdir(screenshotDir, { recursive: true });
    await run('pdftoppm', ['-png', '-r', '60', '-f', '1', '-l', '1', '-singlefile', file, path.join(screenshotDir, 'hymns-lyrics-pdf')]);
  });

  it('plays a song, then the next of its album by order', async () => {
    const { page } = program.app();
    await (await waitFor(page, FILTER)).click({ clickCount: 3 });
    await page.keyboard.press('Backspace');
    await waitForTitles(page, songs.slice(0, 10).map((song) => song.title));

    const [first, second] = songs;
    assert.ok(first?.audio && second?.audio, 'the first two songs of the album have recordings');
    await (await (await rowOf(page, first.title)).waitForSelector('[data-play-button]'))?.click();
    await waitForPlayerTitle(page, first.title);
    await click(page, `${BAR} button[aria-label="Suivant"]`);
    await waitForPlayerTitle(page, second.title);
    await page.waitForFunction((selector, wanted) => /** @type {HTMLAudioElement | null} */ (document.querySelector(selector))?.src === wanted, { timeout: WAIT_MS }, `${BAR} audio`, second.audio);

    await click(page, `${BAR} [data-player-stop]`);
    await answerDialog(page, 'Confirmer');
    await waitGone(page, BAR);
  });

  it('shows the same hymns in French and Arabic, in light and dark', async () => {
    const { page } = program.app();
    const shown = songs.slice(0, 10).map((song) => song.title);
    const song = songs.find((candidate) => candidate.content);
    assert.ok(song);
    for (const [language, themes] of /** @type {const} */ ([['fr', ['light', 'dark']], ['ar', ['dark', 'light']]])) {
      if (language === 'ar') {
        await click(page, 'a[href="/landing"]');
        await waitForPath(page, '/landing');
        await pickLanguage(page, 'sa-ar');
        await openHymns(page);
        // The album picked is forgotten with the page: the first album again, the same in every language.
        assert.equal(await text(page, PICKER), albums[0]?.title);
        await click(page, PICKER);
        const option = await page.waitForFunction(
          (wanted) => [...document.querySelectorAll('[role="option"]')].find((node) => node.textContent === wanted),
          { timeout: WAIT_MS },
          String(albums[1]?.title),
        );
        await /** @type {import('puppeteer-core').ElementHandle<Element>} */ (option).click();
      }
      await waitForTitles(page, shown);
      for (const theme of themes) {
        await useTheme(page, theme);
        await screenshot(page, `hymns-${language}-${theme}-page`);
        await openLyrics(page, song.title);
        await screenshot(page, `hymns-${language}-${theme}-lyrics`);
        await closeLyrics(page);
      }
    }
  });
});
