// @ts-check
// Times the reader's three heavy roads on the large generated corpus, in the real program, from the
// page's call over the bridge to the rows being on screen, beside the same statements run by the
// sqlite3 command-line tool on the same file in the same run. See RESULTS.md.
//
//   node bench/sermons/run.mjs [runs]    after ./tobrenn build; TOBRENN_BIN and CONTENTGEN pick
//                                        another program or generator
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import { performance } from 'node:perf_hooks';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { APP_ORIGIN, click, launchApp, startXvfb, waitFor } from '../../e2e/harness.mjs';

/** @typedef {import('puppeteer-core').Page} Page */
/** @typedef {{ id: number, t: number, command: string, args: any }} Call */
/** @typedef {{ query: string, values: unknown[] }} Statement */

const repoRoot = fileURLToPath(new URL('../..', import.meta.url));
const contentgen = process.env.CONTENTGEN ?? path.join(repoRoot, 'build', 'tools', 'contentgen', 'contentgen');
const RUNS = Number(process.argv[2] ?? 5);
const FRAME_MS = 1000 / 60;
const WAIT_MS = 60_000;

const LIST_ROW = '[data-sermon-list-panel] [data-sermon-rows] [data-sermon-number]';
const HEADING = '[data-sermon-reader] header h1';
const VERSE = '[data-sermon-reader] [data-verse-number]';
const SEARCH_INPUT = '[data-verse-search-dialog] [data-verse-search-input]';
const HIT = '[data-verse-search-dialog] [data-verse-hit]';

// Runs in every new document before the page's scripts: notes each bridge call and answer with
// the page's clock, and offers `when(check)`, the start of the first frame after check() holds.
function instrument(listRowSelector) {
  const transport = /** @type {any} */ (window).qt.webChannelTransport;
  const bench = { calls: /** @type {any[]} */ ([]), answers: new Map(), doneAt: /** @type {number[]} */ ([]) };
  const send = transport.send.bind(transport);
  transport.send = (/** @type {string} */ message) => {
    const parsed = JSON.parse(message);
    if (parsed.method === 'call') {
      const [, id, command, args] = parsed.args;
      bench.calls.push({ id, t: performance.now(), command, args: JSON.parse(args) });
    }
    return send(message);
  };
  // The web channel sets its handler after this script: keep ours in front of whatever it sets.
  let receive = transport.onmessage;
  const noteAnswer = (/** @type {{ data: string }} */ message) => {
    const t = performance.now();
    const id = /^\{"args":\["[^"]*",(\d+),/.exec(message.data.slice(0, 80));
    if (id) bench.answers.set(Number(id[1]), t);
    // The last piece of a streamed select says so at its end.
    if (message.data.includes('\\"done\\":true')) bench.doneAt.push(t);
    return receive?.call(transport, message);
  };
  Object.defineProperty(transport, 'onmessage', {
    get: () => noteAnswer,
    set: (handler) => {
      receive = handler;
    },
    configurable: true,
  });
  const when = (/** @type {() => boolean} */ check) =>
    new Promise((resolve) => {
      const settle = () => requestAnimationFrame(() => resolve(performance.now()));
      if (check()) return settle();
      const observer = new MutationObserver(() => {
        if (!check()) return;
        observer.disconnect();
        settle();
      });
      observer.observe(document, { childList: true, subtree: true, characterData: true, attributes: true });
    });
  Object.assign(bench, { when, listShown: when(() => document.querySelector(listRowSelector) !== null) });
  Object.defineProperty(window, '__bench', { value: bench });
}

/** Bare statement time in ms by the sqlite3 tool, best of three. @param {string} file @param {Statement[]} statements */
function sqliteTime(file, statements) {
  const literal = (/** @type {unknown} */ value) =>
    typeof value === 'number' ? String(value) : value === null ? 'NULL' : `'${String(value).replaceAll("'", "''")}'`;
  const script = ['.output /dev/null', '.timer on'];
  for (const { query, values } of statements) {
    script.push('.param clear');
    values.forEach((value, index) => script.push(`.param set ?${index + 1} ${literal(value)}`));
    script.push(`${query};`);
  }
  let best = Infinity;
  for (let round = 0; round < 3; round++) {
    const out = execFileSync('sqlite3', [file], { input: script.join('\n'), encoding: 'utf8' });
    const total = [...out.matchAll(/Run Time: real ([\d.]+)/g)].reduce((sum, match) => sum + Number(match[1]) * 1000, 0);
    best = Math.min(best, total);
  }
  return best;
}

/** The statements of the SQL calls among `calls`. @param {Call[]} calls */
function statementsOf(calls) {
  return calls
    .filter((call) => call.command === 'sql|select' || call.command === 'sql|stream_open')
    .map((call) => ({ query: call.args.query, values: call.args.values ?? [] }));
}

/** @param {Page} page @param {number} since */
async function callsSince(page, since) {
  return /** @type {Promise<Call[]>} */ (
    page.evaluate((from) => /** @type {any} */ (window).__bench.calls.filter((/** @type {Call} */ call) => call.t >= from), since)
  );
}

/** @param {Page} page @param {string} selector @param {string} value */
async function retype(page, selector, value) {
  const box = await waitFor(page, selector, WAIT_MS);
  await box.click({ clickCount: 3 });
  await page.keyboard.press('Backspace');
  await box.type(value);
}

/**
 * The order switch on a freshly loaded page (so the other order is not cached) → the list's first
 * call → its rows on screen in that order.
 * @param {Page} page @param {number} highest
 */
async function timeList(page, highest) {
  await page.goto(`${APP_ORIGIN}sermons`);
  await page.evaluate(() => /** @type {any} */ (window).__bench.listShown);
  await waitFor(page, HEADING, WAIT_MS);
  await settle(page);
  const mark = await page.evaluate(() => performance.now());
  const shown = page.evaluate(
    (row, number) => /** @type {any} */ (window).__bench.when(() => document.querySelector(row)?.getAttribute('data-sermon-number') === number),
    LIST_ROW,
    String(highest),
  );
  await click(page, `[data-sermon-list-panel] button[role="switch"]`);
  const end = await shown;
  // The list's two statements, its count then its rows, both read sermons with their first verse.
  const listCalls = (await callsSince(page, mark)).filter(
    (call) => call.command === 'sql|select' && call.args.query.includes('FROM sermons s LEFT JOIN verses v') && call.t <= end,
  );
  const first = listCalls[0];
  if (!first) throw new Error('no list statement was seen');
  return { ms: end - first.t, statements: statementsOf(listCalls) };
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

/** The number box → the reader's first call → every verse on screen. @param {Page} page @param {number} number @param {number} verses */
async function timeSermon(page, number, verses) {
  await settle(page);
  const mark = await page.evaluate(() => performance.now());
  const shown = page.evaluate(
    (heading, verse, reference, count) =>
      /** @type {any} */ (window).__bench.when(
        () => (document.querySelector(heading)?.textContent ?? '').includes(reference) && document.querySelectorAll(verse).length === count,
      ),
    HEADING,
    VERSE,
    `(Tb.${number})`,
    verses,
  );
  await retype(page, '[data-sermon-list-panel] [data-sermon-number-box]', String(number));
  const end = await shown;
  const calls = (await callsSince(page, mark)).filter((call) => call.t <= end && call.command.startsWith('sql|'));
  const first = calls.find((call) => call.command === 'sql|select');
  if (!first) throw new Error('no sermon statement was seen');
  return { ms: end - first.t, statements: statementsOf(calls) };
}

/**
 * A one-letter verse search: the first hits on screen, all hits in, and how long a keystroke takes
 * to show in the field while the hits are still arriving.
 * @param {Page} page @param {string} letter
 */
async function timeSearch(page, letter) {
  await click(page, 'header [data-verse-search-button]');
  const box = await waitFor(page, SEARCH_INPUT, WAIT_MS);
  await box.click({ clickCount: 3 });
  await page.keyboard.press('Backspace');
  await settle(page);
  const mark = await page.evaluate(() => performance.now());
  const firstHit = page.evaluate((hit) => /** @type {any} */ (window).__bench.when(() => document.querySelector(hit) !== null), HIT);
  await box.type(letter);
  const first = await firstHit;

  // A key pressed while the rest arrives, one that leaves the term alone: the caret moving left.
  const streamingKeyMs = await keystroke(page);
  const calls = (await callsSince(page, mark)).filter((call) => call.command === 'sql|select' || call.command === 'sql|stream_open');
  if (calls.length === 0) throw new Error('no search statement was seen');
  const call = calls[0];
  const all = await page.waitForFunction(
    (id, t) => {
      const bench = /** @type {any} */ (window).__bench;
      return bench.answers.has(id) && !bench.calls.some((/** @type {Call} */ c) => c.command === 'sql|stream_open' && c.id === id)
        ? bench.answers.get(id)
        : bench.doneAt.find((/** @type {number} */ done) => done > t);
    },
    { polling: 50, timeout: WAIT_MS },
    call.id,
    call.t,
  );
  const allAt = /** @type {number} */ (await all.jsonValue());
  // The same key once every hit is in, for comparison.
  await box.press('End');
  const idleKeyMs = await keystroke(page);
  await page.keyboard.press('Escape');
  return { firstMs: first - call.t, allMs: allAt - call.t, streamingKeyMs, idleKeyMs, statements: statementsOf([call]) };
}

/**
 * From a left arrow sent to the search field until the page shows the caret moved, in ms of the
 * benchmark's clock: the round trip through the host and the page.
 * @param {Page} page
 */
async function keystroke(page) {
  const caret = () => page.$eval(SEARCH_INPUT, (input) => /** @type {HTMLInputElement} */ (input).selectionStart ?? 0);
  const before = await caret();
  const sentAt = performance.now();
  await page.keyboard.press('ArrowLeft');
  await page.waitForFunction(
    (selector, was) => /** @type {HTMLInputElement | null} */ (document.querySelector(selector))?.selectionStart === was - 1,
    { polling: 'raf', timeout: WAIT_MS },
    SEARCH_INPUT,
    before,
  );
  return performance.now() - sentAt;
}

/** @param {number[]} values */
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const fixed = (/** @type {number} */ ms) => ms.toFixed(1).padStart(8);

async function main() {
  const work = mkdtempSync(path.join(os.tmpdir(), 'tobrenn-bench-'));
  const xvfb = await startXvfb();
  try {
    execFileSync(contentgen, ['--out', path.join(work, 'content'), '--large', 'fr-fr'], { stdio: 'inherit' });
    const corpus = path.join(work, 'content', 'fr', 'zefira_fr.db');
    const [longest, verses] = execFileSync('sqlite3', [corpus, 'SELECT s.number, count(*) FROM sermons s JOIN verses v ON v.sermon_id = s.id WHERE s.is_active = 1 GROUP BY s.id ORDER BY count(*) DESC, s.number LIMIT 1'], { encoding: 'utf8' }).trim().split('|').map(Number);
    const highest = Number(execFileSync('sqlite3', [corpus, 'SELECT max(number) FROM sermons WHERE is_active = 1'], { encoding: 'utf8' }));
    const totals = execFileSync('sqlite3', [corpus, 'SELECT (SELECT count(*) FROM sermons), (SELECT count(*) FROM verses)'], { encoding: 'utf8' }).trim();

    // The first start provisions the shipped French database; the large one then takes its place.
    const home = path.join(work, 'home');
    mkdirSync(home);
    const first = await launchApp({ home, display: xvfb.display });
    await first.stop();
    const target = path.join(home, '.local/share/com.prophettobrenn.org/fr/zefira_fr.db');
    copyFileSync(corpus, target);

    const app = await launchApp({ home, display: xvfb.display });
    try {
      const { page } = app;
      await page.evaluateOnNewDocument(instrument, LIST_ROW);
      await page.goto(`${APP_ORIGIN}landing`);
      await click(page, 'button[data-lang="fr-fr"]');
      await waitFor(page, LIST_ROW, WAIT_MS);

      /** @type {{ list: number[], sermon: number[], first: number[], all: number[], streamingKey: number[], idleKey: number[] }} */
      const times = { list: [], sermon: [], first: [], all: [], streamingKey: [], idleKey: [] };
      /** @type {Record<string, Statement[]>} */
      const statements = {};
      for (let run = 1; run <= RUNS; run++) {
        const list = await timeList(page, highest);
        const sermon = await timeSermon(page, longest, verses);
        const search = await timeSearch(page, 'e');
        times.list.push(list.ms);
        times.sermon.push(sermon.ms);
        times.first.push(search.firstMs);
        times.all.push(search.allMs);
        times.streamingKey.push(search.streamingKeyMs);
        times.idleKey.push(search.idleKeyMs);
        Object.assign(statements, { list: list.statements, sermon: sermon.statements, search: search.statements });
        console.log(`run ${run}: list ${list.ms.toFixed(1)} ms, sermon ${sermon.ms.toFixed(1)} ms, search first ${search.firstMs.toFixed(1)} ms / all ${search.allMs.toFixed(1)} ms, keystroke ${search.streamingKeyMs.toFixed(1)} ms while hits arrive, ${search.idleKeyMs.toFixed(1)} ms after`);
      }

      const bare = {
        list: sqliteTime(target, statements.list),
        sermon: sqliteTime(target, statements.sermon),
        search: sqliteTime(target, statements.search),
      };
      const goal = (/** @type {number} */ ms) => 1.5 * ms + FRAME_MS;
      console.log(`\ncorpus: ${totals.replace('|', ' sermons, ')} verses; longest sermon ${longest} (${verses} verses); ${RUNS} runs, best (median) in ms`);
      console.log(`                      page      sqlite3   ratio   goal (1.5 x bare + 1 frame)`);
      for (const [name, key, bareKey] of /** @type {const} */ ([['sermon list', 'list', 'list'], ['longest sermon', 'sermon', 'sermon'], ['search, all hits', 'all', 'search']])) {
        const best = Math.min(...times[key]);
        // The tool times in whole milliseconds: a faster statement counts as 1 ms, a bound.
        const measured = bare[bareKey];
        const shown = measured < 1 ? '      <1' : fixed(measured);
        const ratio = measured < 1 ? `>${best.toFixed(0)}` : (best / measured).toFixed(2);
        console.log(`${name.padEnd(18)}${fixed(best)} (${median(times[key]).toFixed(1)})${shown}  ${ratio.padStart(6)}   ${best <= goal(measured) ? 'met' : 'missed'} (${goal(measured).toFixed(1)})`);
      }
      console.log(`search, first hits ${fixed(Math.min(...times.first))} (${median(times.first).toFixed(1)})   goal < 1000: ${Math.max(...times.first) < 1000 ? 'met' : 'missed'}`);
      console.log(`keystroke while hits arrive: worst ${Math.max(...times.streamingKey).toFixed(1)}, median ${median(times.streamingKey).toFixed(1)}; once all are in: worst ${Math.max(...times.idleKey).toFixed(1)}, median ${median(times.idleKey).toFixed(1)}`);
      console.log(`statements: ${JSON.stringify(statements)}`);
    } finally {
      await app.stop();
    }
  } finally {
    await xvfb.stop();
    rmSync(work, { recursive: true, force: true });
  }
}

await main();
