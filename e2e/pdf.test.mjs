// @ts-check
// The reader's printer button in the real program: the sermon becomes an A4 PDF in the media tree,
// opened with the system's application; its first page is saved as a picture to look at, and its
// text, read back with pdftotext, is the text the database holds, in Latin letters, Arabic and
// Chinese alike; Persian and Hindi come in their own fonts.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdir, stat } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { after, afterEach, before, describe, it } from 'node:test';
import { click, launchApp, serveContent, startXvfb, waitFor } from './harness.mjs';
import { pickLanguage, READER, waitForSermon } from './reader.mjs';
import { recordingOpener } from './system-opener.mjs';

/** @typedef {import('./harness.mjs').App} App */
/** @typedef {import('puppeteer-core').Page} Page */

const run = promisify(execFile);
const screenshotDir = fileURLToPath(new URL('./screenshots/', import.meta.url));
const PDF_BUTTON = `${READER} header [data-pdf-button]`;
const NUMBER_BOX = '[data-sermon-list-panel] [data-sermon-number-box]';
const WAIT_MS = 30_000;
const A4 = /^Page size: .* \(A4\)$/m;

/** @param {string} file @param {string[]} [options] */
async function pdfText(file, options = []) {
  return (await run('pdftotext', [...options, file, '-'], { maxBuffer: 64 * 1024 * 1024 })).stdout;
}

const squeezed = (/** @type {string} */ text) => text.replace(/\s+/g, ' ').trim();

// pdftotext gives shaped Arabic back with three changes, which are made to the database's text
// before the two are compared: a combining mark (shadda, the short vowels) comes before its
// letter; the two letters of a lam-alef or lam-alef-maksura ligature come in the other order; and
// white space moves around the punctuation between runs of the two directions, so white space,
// with the direction marks pdftotext adds, is left out of both sides.
const MARKS = '\u064B-\u0652\u0670';
const MARK_AFTER_LETTER = new RegExp(`([^${MARKS}])([${MARKS}]+)`, 'gu');
const LAM_ALEF = new RegExp(`([${MARKS}]*)\u0644([${MARKS}]*)([\u0627\u0622\u0623\u0625\u0649])`, 'gu');
const asExtracted = (/** @type {string} */ text) => text.replace(MARK_AFTER_LETTER, '$2$1').replace(LAM_ALEF, '$3$2$1\u0644');
const withoutSpaces = (/** @type {string} */ text) => text.replace(/[\s\u200E\u200F\u202A-\u202E\u2066-\u2069]/gu, '');

/** Rows of the content database of `code`, read by the sqlite3 tool. @param {App} app @param {string} code @param {string} query */
async function rows(app, code, query) {
  const [country, language] = code.split('-');
  const file = path.join(app.home, '.local/share/com.prophettobrenn.org', String(country), `zefira_${language}.db`);
  return /** @type {Record<string, any>[]} */ (JSON.parse((await run('sqlite3', ['-json', file, query])).stdout || '[]'));
}

/** The text of each verse of sermon `number`, as the page's parser reads its HTML. @param {App} app @param {string} code @param {number} number */
async function verseTexts(app, code, number) {
  const verses = await rows(app, code, `SELECT v.content FROM verses v JOIN sermons s ON s.id = v.sermon_id WHERE s.number = ${number} ORDER BY v.number`);
  return app.page.evaluate(
    (contents) => contents.map((content) => new DOMParser().parseFromString(`<body>${content}`, 'text/html').body.textContent ?? ''),
    verses.map((verse) => String(verse.content)),
  );
}

/** Shows sermon `number` in the reader through the list panel's number box. @param {Page} page @param {number} number */
async function openSermon(page, number) {
  const box = await waitFor(page, NUMBER_BOX);
  await box.click({ clickCount: 3 });
  await page.keyboard.press('Backspace');
  await box.type(String(number));
  await waitForSermon(page, number);
}

/**
 * Presses the printer of the shown sermon and waits for the opener to be handed the new file.
 * @param {App} app @param {ReturnType<typeof recordingOpener>} opener
 */
async function exportShownSermon(app, opener) {
  const before = (await opener.calls()).length;
  await click(app.page, PDF_BUTTON);
  const lines = await opener.waitForCalls(before + 1);
  const [count, file] = String(lines.at(-1)).split('|');
  assert.equal(count, '1', 'the file goes to the opener as one argument');
  return String(file);
}

/** The first page as e2e/screenshots/<name>.png, at 60 dots an inch. @param {string} file @param {string} name */
async function firstPagePicture(file, name) {
  await mkdir(screenshotDir, { recursive: true });
  await run('pdftoppm', ['-png', '-r', '60', '-f', '1', '-l', '1', '-singlefile', file, path.join(screenshotDir, name)]);
}

/** The fonts the PDF embeds, by name without the subset prefix. @param {string} file */
async function fontsOf(file) {
  const { stdout } = await run('pdffonts', [file]);
  return stdout
    .split('\n')
    .slice(2)
    .filter(Boolean)
    .map((line) => line.split(/\s+/)[0]?.replace(/^[A-Z]{6}\+/, ''));
}

/** Pages that hold an image. @param {string} file */
async function imagePages(file) {
  const { stdout } = await run('pdfimages', ['-list', file]);
  return stdout
    .split('\n')
    .slice(2)
    .filter(Boolean)
    .map((line) => Number(line.trim().split(/\s+/)[0]));
}

/** @param {string} file */
async function pageCount(file) {
  return Number(/^Pages:\s+(\d+)/m.exec((await run('pdfinfo', [file])).stdout)?.[1]);
}

describe('sermon PDF', () => {
  /** @type {Awaited<ReturnType<typeof startXvfb>>} */
  let xvfb;
  /** @type {Awaited<ReturnType<typeof serveContent>>} */
  let content;
  /** @type {App} */
  let app;
  /** @type {ReturnType<typeof recordingOpener>} */
  let opener;
  /** @type {string} */
  let media;
  /** @type {string[]} */
  const failed = [];

  before(async () => {
    opener = recordingOpener();
    xvfb = await startXvfb();
    content = await serveContent(['sa-ar', 'ir-fa', 'cn-zh', 'in-hi']);
    app = await launchApp({ display: xvfb.display, args: ['--content-api', content.api], env: { PATH: `${opener.folder}:${process.env.PATH}` } });
    media = path.join(await app.invoke('path|resolve_directory', { directory: 'Download' }), 'Alvectobrenn/Sermons');
    await app.page.waitForFunction(() => !['/', '/index.html'].includes(location.pathname), { timeout: WAIT_MS });
  });
  afterEach((t) => {
    if (!t.passed) failed.push(t.name);
  });
  after(async () => {
    if (failed.length > 0) app?.printLog(`failed: ${failed.join('; ')}`);
    await app?.stop();
    await content?.stop();
    await xvfb?.stop();
    opener?.remove();
  });

  /** @param {string} code */
  async function openLanguage(code) {
    if ((await app.page.evaluate(() => location.pathname)) !== '/landing') await click(app.page, 'a[href="/landing"]');
    await pickLanguage(app.page, code);
  }

  it('prints a French sermon to A4 in Helvetica\'s metric twin, with its image under the title, and opens it', async () => {
    await openLanguage('fr-fr');
    const [sermon] = await rows(app, 'fr-fr', "SELECT number, chapter FROM sermons WHERE cover IS NOT NULL AND cover <> '' AND number <> 9 AND is_active = 1 ORDER BY number LIMIT 1");
    assert.ok(sermon, 'no French sermon with a cover');
    await openSermon(app.page, sermon.number);
    await app.page.waitForSelector(`${READER} img`);
    const file = await exportShownSermon(app, opener);
    assert.equal(file, path.join(media, 'fr/fr/pdf', `${sermon.chapter}-fr-fr.pdf`));
    await firstPagePicture(file, 'pdf-fr-first-page');

    assert.match((await run('pdfinfo', [file])).stdout, A4);
    assert.ok((await fontsOf(file)).some((font) => font?.startsWith('LiberationSans')), 'Latin text is not in Liberation Sans');
    assert.deepEqual(await imagePages(file), [1]);
    // pdftotext joins a word cut at a line's end by its hyphen ("demi-" "tour" gives "demitour"):
    // hyphens are left out of both sides.
    const unhyphenated = (/** @type {string} */ value) => squeezed(value).replaceAll('-', '');
    const text = unhyphenated(await pdfText(file));
    for (const verse of await verseTexts(app, 'fr-fr', sermon.number)) assert.ok(text.includes(unhyphenated(verse)), `missing: ${verse}`);
  });

  it('puts the image of sermon 9 last, after its similar-sermon line; a second export replaces the file', async () => {
    await openSermon(app.page, 9);
    await app.page.waitForSelector(`${READER} img`);
    const file = await exportShownSermon(app, opener);
    const first = await stat(file);
    const pages = await pageCount(file);
    assert.deepEqual(await imagePages(file), [pages]);
    const [{ similar_sermon: similar }] = await rows(app, 'fr-fr', 'SELECT similar_sermon FROM sermons WHERE number = 9');
    const text = squeezed(await pdfText(file));
    assert.ok(text.endsWith(squeezed(similar)), 'the similar-sermon line does not close the text');
    await run('pdftoppm', ['-png', '-r', '60', '-f', String(pages), '-l', String(pages), '-singlefile', file, path.join(screenshotDir, 'pdf-fr-sermon-9-last-page')]);

    assert.equal(await exportShownSermon(app, opener), file);
    assert.notEqual((await stat(file)).ino, first.ino, 'the second export did not put a new file in place');
  });

  it('prints an Arabic sermon joined and right to left, its text read back as the database holds it', async () => {
    await openLanguage('sa-ar');
    const file = await exportShownSermon(app, opener);
    await firstPagePicture(file, 'pdf-ar-first-page');
    const fonts = await fontsOf(file);
    assert.ok(fonts.some((font) => font?.startsWith('NotoSansArabic') || font?.startsWith('NotoNaskhArabic')), `no Arabic font among ${fonts.join(', ')}`);
    const text = withoutSpaces(await pdfText(file));
    const verses = await verseTexts(app, 'sa-ar', 1);
    assert.ok(verses.length > 0);
    for (const verse of verses) assert.ok(text.includes(withoutSpaces(asExtracted(verse))), `missing: ${verse}`);
  });

  it('prints Persian, Chinese and Hindi sermons in their own fonts', async () => {
    for (const [code, name, fontPattern] of /** @type {const} */ ([
      ['ir-fa', 'fa', /^Noto(Sans|Naskh)Arabic/],
      ['cn-zh', 'zh', /CJK|Type 3|\[none\]/],
      ['in-hi', 'hi', /^NotoSansDevanagari/],
    ])) {
      await openLanguage(code);
      const file = await exportShownSermon(app, opener);
      await firstPagePicture(file, `pdf-${name}-first-page`);
      const fonts = await fontsOf(file);
      assert.ok(fonts.some((font) => fontPattern.test(String(font))), `${code}: fonts ${fonts.join(', ')}`);
      if (code === 'cn-zh') {
        const text = squeezed(await pdfText(file)).replace(/ /g, '');
        for (const verse of await verseTexts(app, code, 1)) assert.ok(text.includes(squeezed(verse).replace(/ /g, '')), `missing: ${verse}`);
      }
    }
  });
});
