// @ts-check
// Times the reader's heavy roads on the large generated corpus, in the real program, from the
// page's call over the bridge to the result painted, beside the same statements run by the sqlite3
// command-line tool on the same file, run for run. See RESULTS.md.
//
//   node bench/sermons/run.mjs [runs]    after ./tobrenn build; TOBRENN_BIN and CONTENTGEN pick
//                                        another program or generator
import { existsSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import Database from 'better-sqlite3';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { APP_ORIGIN, click, launchApp, startXvfb, waitFor } from '../../e2e/harness.mjs';
import { pickLanguage } from '../../e2e/reader.mjs';
import { recordBridge } from '../lib/bridge.mjs';
import { generateLargeCorpus, installCorpus } from '../lib/corpus.mjs';
import { built } from '../lib/paths.mjs';
import { median, percentile, row, writeRows } from '../lib/figures.mjs';
import { wallClock } from '../lib/program.mjs';
import { query, statementTimes } from '../lib/sqlite.mjs';

/** @typedef {import('puppeteer-core').Page} Page */
/** @typedef {import('../lib/bridge.mjs').BridgeCall} Call */
/** @typedef {import('../lib/sqlite.mjs').Statement} Statement */

const RUNS = Number(process.argv[2] ?? 5);
const FRAME_MS = 1000 / 60;
const WAIT_MS = 60_000;
// Searches for a term of three letters or more, per term and run: enough for a 95th percentile.
const TERM_SEARCHES = 6;
// The list scrolled by this much each frame, for this many frames: some 250 rows go by.
const SCROLL_PX = 120;
const SCROLL_FRAMES = 240;

const LIST = '[data-sermon-list-panel]';
const LIST_ROW = `${LIST} [data-sermon-rows] [data-sermon-number]`;
const HEADING = '[data-sermon-reader] header h1';
const VERSE = '[data-sermon-reader] [data-verse-number]';
const SEARCH_INPUT = '[data-verse-search-dialog] [data-verse-search-input]';
const HIT = '[data-verse-search-dialog] [data-verse-hit]';
const SEARCH_COMMANDS = ['sql|stream_open', 'sql|search_verses_open'];

// Runs in every new document before the page's scripts. `painted()` is the end of the next frame
// (the first task after its rendering), by the page's clock; `when(check)` the end of the first
// frame after check() holds; each keydown notes when the frame that shows it was painted, on the
// wall clock that the bench shares.
function instrument() {
  const painted = () =>
    new Promise((resolve) =>
      requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => resolve(performance.now());
        channel.port2.postMessage(null);
      }),
    );
  const when = (/** @type {() => boolean} */ check) =>
    new Promise((resolve) => {
      if (check()) return void painted().then(resolve);
      const observer = new MutationObserver(() => {
        if (!check()) return;
        observer.disconnect();
        void painted().then(resolve);
      });
      observer.observe(document, { childList: true, subtree: true, characterData: true, attributes: true });
    });
  /** @type {number[]} */
  const keysPainted = [];
  window.addEventListener('keydown', () => void painted().then((t) => keysPainted.push(performance.timeOrigin + t)), true);
  // The frame intervals while `box` scrolls down by `step` pixels a frame.
  const scrollFrames = (/** @type {string} */ selector, /** @type {number} */ step, /** @type {number} */ frames) =>
    new Promise((resolve) => {
      const box = /** @type {HTMLElement} */ (document.querySelector(selector));
      /** @type {number[]} */
      const intervals = [];
      let last = -1;
      const frame = (/** @type {number} */ now) => {
        if (last >= 0) intervals.push(now - last);
        last = now;
        if (intervals.length >= frames) return resolve(intervals);
        box.scrollTop += step;
        requestAnimationFrame(frame);
      };
      requestAnimationFrame(frame);
    });
  // When each stream's last chunk was in the page's hands (parsed): after the handler in front of
  // the web channel's (the bridge notes') has run. The chunk that ends a stream says so at its end.
  /** @type {number[]} */
  const streamsDone = [];
  const transport = /** @type {any} */ (window).qt.webChannelTransport;
  const before = /** @type {PropertyDescriptor} */ (Object.getOwnPropertyDescriptor(transport, 'onmessage'));
  const inFront = before.get?.();
  Object.defineProperty(transport, 'onmessage', {
    get: () => (/** @type {{ data: string }} */ message) => {
      const result = inFront.call(transport, message);
      if (message.data.slice(-80).includes('\\"done\\":true')) streamsDone.push(performance.now());
      return result;
    },
    set: before.set,
    configurable: true,
  });
  Object.defineProperty(window, '__sermonsBench', { value: { when, painted, keysPainted, scrollFrames, streamsDone } });
}

/** @param {Page} page @param {number} since @returns {Promise<Call[]>} */
function callsSince(page, since) {
  return page.evaluate((from) => /** @type {any} */ (window).__bridgeNotes.calls.filter((/** @type {Call} */ call) => call.t >= from), since);
}

/** The statements of the SQL calls among `calls`. @param {Call[]} calls @returns {Statement[]} */
function statementsOf(calls) {
  return calls
    .filter((call) => call.command === 'sql|select' || call.command === 'sql|stream_open')
    .map((call) => ({ query: call.args.query, values: call.args.values ?? [] }));
}

/** Waits until the page has drawn a few frames without anything to do. @param {Page} page */
async function settle(page) {
  await page.evaluate(
    () =>
      new Promise((resolve) => {
        let quiet = 0;
        let last = performance.now();
        const frame = (/** @type {number} */ now) => {
          quiet = now - last < 25 ? quiet + 1 : 0;
          last = now;
          if (quiet >= 10) resolve(undefined);
          else requestAnimationFrame(frame);
        };
        requestAnimationFrame(frame);
      }),
  );
}

/** @param {Page} page @returns {Promise<number>} */
const pageNow = (page) => page.evaluate(() => performance.now());

/** @param {Page} page @param {string} selector @param {string} value */
async function retype(page, selector, value) {
  const box = await waitFor(page, selector, WAIT_MS);
  await box.click({ clickCount: 3 });
  await page.keyboard.press('Backspace');
  await box.type(value);
}

/**
 * The order switch on a freshly loaded page (so the other order is not cached) → the list's first
 * statement → its first row of the new order painted.
 * @param {Page} page @param {number} highest
 */
async function timeList(page, highest) {
  await page.goto(`${APP_ORIGIN}sermons`);
  await waitFor(page, LIST_ROW, WAIT_MS);
  await waitFor(page, HEADING, WAIT_MS);
  await settle(page);
  const mark = await pageNow(page);
  const shown = page.evaluate(
    (selector, number) =>
      /** @type {any} */ (window).__sermonsBench.when(() => document.querySelector(selector)?.getAttribute('data-sermon-number') === number),
    LIST_ROW,
    String(highest),
  );
  await click(page, `${LIST} button[role="switch"]`);
  const end = await shown;
  // Its two statements, the count then the rows, both read sermons with their first verse.
  const calls = (await callsSince(page, mark)).filter(
    (call) => call.command === 'sql|select' && call.args.query.includes('FROM sermons s LEFT JOIN verses v') && call.t <= end,
  );
  if (!calls[0]) throw new Error('no list statement was seen');
  return { ms: end - calls[0].t, statements: statementsOf(calls) };
}

/** The number box → the reader's first statement → every verse painted. @param {Page} page @param {number} number @param {number} verses */
async function timeSermon(page, number, verses) {
  await settle(page);
  const mark = await pageNow(page);
  const shown = page.evaluate(
    (heading, verse, reference, count) =>
      /** @type {any} */ (window).__sermonsBench.when(
        () => (document.querySelector(heading)?.textContent ?? '').includes(reference) && document.querySelectorAll(verse).length === count,
      ),
    HEADING,
    VERSE,
    `(Tb.${number})`,
    verses,
  );
  await retype(page, `${LIST} [data-sermon-number-box]`, String(number));
  const end = await shown;
  const calls = (await callsSince(page, mark)).filter((call) => call.t <= end && call.command.startsWith('sql|'));
  const first = calls.find((call) => call.command === 'sql|select');
  if (!first) throw new Error('no sermon statement was seen');
  return { ms: end - first.t, statements: statementsOf(calls) };
}

/** The intervals between frames while the sermon list scrolls down, rows coming into view. @param {Page} page */
async function scrollList(page) {
  await settle(page);
  const box = `${LIST} [data-sermon-rows]`;
  await page.$eval(box, (node) => node.scrollTo({ top: 0 }));
  /** @type {number[]} */
  const intervals = await page.evaluate(
    (selector, step, frames) => /** @type {any} */ (window).__sermonsBench.scrollFrames(selector, step, frames),
    box,
    SCROLL_PX,
    SCROLL_FRAMES,
  );
  return intervals;
}

/** The search dialog open, its field empty. @param {Page} page */
async function openSearch(page) {
  if (!(await page.$(SEARCH_INPUT))) await click(page, 'header [data-verse-search-button]');
  const box = await waitFor(page, SEARCH_INPUT, WAIT_MS);
  await box.click({ clickCount: 3 });
  await page.keyboard.press('Backspace');
  await settle(page);
  return box;
}

/**
 * A term typed in the search dialog → the search's call → its first hit painted (a hit that marks
 * the term, so that no hit of another term counts).
 * @param {Page} page @param {string} term
 */
async function timeFirstHits(page, term) {
  const box = await openSearch(page);
  const mark = await pageNow(page);
  const shown = page.evaluate(
    (hit, wanted) =>
      /** @type {any} */ (window).__sermonsBench.when(() => document.querySelector(`${hit} mark`)?.textContent?.toLowerCase() === wanted),
    HIT,
    term.toLowerCase(),
  );
  await box.type(term);
  const end = await shown;
  const call = (await callsSince(page, mark)).find((c) => SEARCH_COMMANDS.includes(c.command));
  if (!call) throw new Error(`no search call was seen for "${term}"`);
  return { ms: end - call.t, call };
}

/**
 * Waits until the verse index of `database` is in place: the first search of a term of three
 * letters asks for it, and the host builds it at idle priority, so on a busy machine it can take a
 * while. Without it the terms' figures would time the plain statement.
 * @param {Page} page @param {string} database
 */
async function waitForVerseIndex(page, database) {
  const box = await openSearch(page);
  await box.type('nous');
  const deadline = Date.now() + 10 * WAIT_MS;
  while (!existsSync(`${database}.verse-index`)) {
    if (Date.now() > deadline) throw new Error(`no verse index of ${database} was built`);
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
  await page.keyboard.press('Escape');
}

/**
 * The verse search's plain statement for `term`, as the host runs it without its index: the
 * search's own call names only the term. The host's text, from the search bench's program (built
 * with the bench programs).
 * @param {string} term @returns {Statement[]}
 */
function verseSearchStatement(term) {
  const query = execFileSync(built('search_bench'), ['--statement'], { encoding: 'utf8' });
  return [{ query, values: [`%${term}%`, `%${term}%`] }];
}

/**
 * A one-letter search: its first hits painted, the keys pressed while the rest arrives (each from
 * its sending to the frame that shows it), and all hits in the page's hands.
 * @param {Page} page @param {string} letter
 */
async function timeOneLetter(page, letter) {
  const first = await timeFirstHits(page, letter);
  const since = first.call.t;
  const allIn = () => page.evaluate((t) => /** @type {any} */ (window).__sermonsBench.streamsDone.find((/** @type {number} */ at) => at > t) ?? null, since);
  /** @type {number[]} */
  const keys = [];
  // Keys that leave the term as it is: the caret moving left and right.
  for (let index = 0; (await allIn()) === null; index++) {
    const count = await page.evaluate(() => /** @type {any} */ (window).__sermonsBench.keysPainted.length);
    const sentAt = wallClock();
    await page.keyboard.press(index % 2 ? 'ArrowRight' : 'ArrowLeft');
    const paintedAt = await page.waitForFunction(
      (before) => /** @type {any} */ (window).__sermonsBench.keysPainted[before],
      { polling: 'raf', timeout: WAIT_MS },
      count,
    );
    keys.push(/** @type {number} */ (await paintedAt.jsonValue()) - sentAt);
  }
  const allAt = /** @type {number} */ (await allIn());
  return { firstMs: first.ms, allMs: allAt - since, keys, statement: verseSearchStatement(letter) };
}

/**
 * The rarest pair of words across two sentences ("fort. Retenez"): the corpus is made of a few
 * sentences, so no single word is rare.
 * @param {string} corpus
 */
function rarePair(corpus) {
  const database = new Database(corpus, { readonly: true });
  try {
    /** @type {Map<string, number>} */
    const counts = new Map();
    const contents = database.prepare('SELECT v.content FROM verses v JOIN sermons s ON s.id = v.sermon_id WHERE s.is_active = 1').pluck();
    for (const content of /** @type {IterableIterator<string>} */ (contents.iterate()))
      for (const pair of new Set(content.match(/\p{L}+\. \p{L}+/gu))) counts.set(pair, (counts.get(pair) ?? 0) + 1);
    return [...counts].sort(([a, m], [b, n]) => m - n || a.localeCompare(b))[0][0];
  } finally {
    database.close();
  }
}

/** Spellings of `word` that differ in case: each its own search, as the results are kept per term. @param {string} word */
function spellings(word) {
  const letters = [...word];
  return Array.from({ length: 2 ** Math.min(letters.filter((c) => c.toLowerCase() !== c.toUpperCase()).length, 8) }, (_, n) => {
    let bit = 0;
    return letters.map((c) => (c.toLowerCase() === c.toUpperCase() ? c : (n >> bit++) & 1 ? c.toUpperCase() : c.toLowerCase())).join('');
  });
}

async function main() {
  const work = mkdtempSync(path.join(os.tmpdir(), 'tobrenn-bench-sermons-'));
  const xvfb = await startXvfb();
  try {
    const corpus = generateLargeCorpus(path.join(work, 'content'));
    const [longest, verses] = query(corpus, 'SELECT s.number, count(*) FROM sermons s JOIN verses v ON v.sermon_id = s.id WHERE s.is_active = 1 GROUP BY s.id ORDER BY count(*) DESC, s.number LIMIT 1').split('|').map(Number);
    const highest = Number(query(corpus, 'SELECT max(number) FROM sermons WHERE is_active = 1'));
    const totals = query(corpus, 'SELECT (SELECT count(*) FROM sermons), (SELECT count(*) FROM verses)').split('|');
    const commonWord = 'nous';
    const rareTerm = rarePair(corpus);
    const hitsOf = (/** @type {string} */ term) =>
      Number(query(corpus, `SELECT count(*) FROM verses v JOIN sermons s ON s.id = v.sermon_id WHERE s.is_active = 1 AND (v.title LIKE '%${term}%' OR v.content LIKE '%${term}%')`));

    const home = path.join(work, 'home');
    mkdirSync(home);
    const database = await installCorpus({ home, display: xvfb.display, corpus });

    const app = await launchApp({ home, display: xvfb.display });
    try {
      const { page } = app;
      await page.evaluateOnNewDocument(recordBridge);
      await page.evaluateOnNewDocument(instrument);
      await page.goto(`${APP_ORIGIN}landing`);
      await pickLanguage(page, 'fr-fr');
      await waitForVerseIndex(page, database);

      /** @type {Record<'list' | 'sermon' | 'first' | 'all' | 'keys' | 'common' | 'rare' | 'frames', number[]>} */
      const ours = { list: [], sermon: [], first: [], all: [], keys: [], common: [], rare: [], frames: [] };
      /** @type {Record<'list' | 'sermon' | 'search', number[]>} */
      const bare = { list: [], sermon: [], search: [] };
      const commonSpellings = spellings(commonWord);
      const rareSpellings = spellings(rareTerm);
      for (let run = 1; run <= RUNS; run++) {
        const list = await timeList(page, highest);
        const sermon = await timeSermon(page, longest, verses);
        const frames = await scrollList(page);
        const search = await timeOneLetter(page, 'e');
        for (let n = 0; n < TERM_SEARCHES; n++) {
          ours.common.push((await timeFirstHits(page, commonSpellings[((run - 1) * TERM_SEARCHES + n) % commonSpellings.length])).ms);
          ours.rare.push((await timeFirstHits(page, rareSpellings[((run - 1) * TERM_SEARCHES + n) % rareSpellings.length])).ms);
        }
        await page.keyboard.press('Escape');
        // The statements by the tool, between the program's runs.
        bare.list.push(statementTimes(database, list.statements, 1)[0]);
        bare.sermon.push(statementTimes(database, sermon.statements, 1)[0]);
        bare.search.push(statementTimes(database, search.statement, 1)[0]);
        ours.list.push(list.ms);
        ours.sermon.push(sermon.ms);
        ours.first.push(search.firstMs);
        ours.all.push(search.allMs);
        ours.keys.push(...search.keys);
        ours.frames.push(...frames);
        const late = frames.filter((interval) => interval > 1.5 * FRAME_MS).length;
        console.log(
          `run ${run}: list ${list.ms.toFixed(1)} ms, sermon ${sermon.ms.toFixed(1)} ms, ` +
            `one letter: first ${search.firstMs.toFixed(1)} ms, all ${search.allMs.toFixed(0)} ms, ` +
            `keys p95 ${percentile(search.keys, 0.95).toFixed(0)} ms (${search.keys.length}); ` +
            `scrolling p95 ${percentile(frames, 0.95).toFixed(1)} ms, ${late} of ${frames.length} frames late`,
        );
      }

      const runs = `median of ${RUNS} runs`;
      // The tool's timer counts whole milliseconds: a statement under 1 ms shows as 0.
      const frameGoal = (/** @type {number} */ ms) => 1.5 * ms + FRAME_MS;
      const rows = [
        row({ bench: 'sermons', figure: 'sermon list (500 rows) painted', unit: 'ms', ours: median(ours.list), baseline: median(bare.list), baselineName: 'sqlite3 statements', limit: frameGoal(median(bare.list)), goal: '1.5 x statements + 1 frame', note: `${runs}; from its first statement, after a switch of order` }),
        row({ bench: 'sermons', figure: `longest sermon (${verses} verses) painted`, unit: 'ms', ours: median(ours.sermon), baseline: median(bare.sermon), baselineName: 'sqlite3 statements', limit: frameGoal(median(bare.sermon)), goal: '1.5 x statements + 1 frame', note: `${runs}; from its first statement` }),
        row({ bench: 'sermons', figure: 'sermon list scrolling: frame interval p95', unit: 'ms', ours: percentile(ours.frames, 0.95), limit: 1.5 * FRAME_MS, goal: 'no frame late (60 frames a second)', note: `${ours.frames.length} frames, ${ours.frames.filter((interval) => interval > 1.5 * FRAME_MS).length} late; ${SCROLL_PX} px a frame` }),
        row({ bench: 'sermons', figure: `one-letter search ("e", ${hitsOf('e')} hits): first hits painted`, unit: 'ms', ours: median(ours.first), note: `${runs}; from the search's call` }),
        row({ bench: 'sermons', figure: 'one-letter search: all hits in', unit: 'ms', ours: median(ours.all), baseline: median(bare.search), baselineName: 'sqlite3 statement', limit: 3 * median(bare.search), goal: '3 x statement', note: `${runs}; from the search's call to its last chunk parsed` }),
        row({ bench: 'sermons', figure: 'one-letter search: a key shown while hits arrive, p95', unit: 'ms', ours: percentile(ours.keys, 0.95), limit: 50, goal: '≤ 50 ms', note: `${ours.keys.length} keys; from the key sent to the frame that shows it; median ${median(ours.keys).toFixed(0)} ms` }),
        row({ bench: 'sermons', figure: `common word ("${commonWord}", ${hitsOf(commonWord)} hits): first hits painted, p95`, unit: 'ms', ours: percentile(ours.common, 0.95), limit: 20, goal: '≤ 20 ms', note: `${ours.common.length} searches; from the search's call; median ${median(ours.common).toFixed(1)} ms` }),
        row({ bench: 'sermons', figure: `rare term ("${rareTerm}", ${hitsOf(rareTerm)} hits): first hits painted, p95`, unit: 'ms', ours: percentile(ours.rare, 0.95), limit: 20, goal: '≤ 20 ms', note: `${ours.rare.length} searches; from the search's call; median ${median(ours.rare).toFixed(1)} ms` }),
      ];
      console.log(`\ncorpus: ${totals[0]} sermons, ${totals[1]} verses; longest sermon ${longest} (${verses} verses)`);
      for (const figure of rows)
        console.log(`${figure.figure.padEnd(72)} ${figure.ours.toFixed(1).padStart(8)} ${figure.unit}${figure.baseline === null ? '' : ` vs ${figure.baseline.toFixed(1)}`}${figure.limit === null ? '' : `, limit ${figure.limit.toFixed(1)}: ${figure.met ? 'met' : 'NOT met'}`}  (${figure.note})`);
      writeRows(rows);
    } finally {
      await app.stop();
    }
  } finally {
    await xvfb.stop();
    rmSync(work, { recursive: true, force: true });
  }
}

await main();
