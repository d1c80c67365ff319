// @ts-check
// An hour of reading compressed into minutes, in the real program on the large generated corpus:
// hundreds of sermons opened from the list panel's number box, verse searches, recordings
// downloaded from the local content server, the language switched and back. After each round the
// page's garbage is collected and the proportional memory (PSS) of the program's whole process
// tree is read; after the warm-up it must grow by no more than 10 %. See RESULTS.md.
//
//   node bench/leak/run.mjs [rounds]    rounds measured after the warm-up; after ./tobrenn build; TOBRENN_BIN and CONTENTGEN pick
//                                       another program or generator
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { appBinary, click, launchApp, serveContent, startXvfb, waitFor } from '../../e2e/harness.mjs';
import { pickLanguage } from '../../e2e/reader.mjs';
import { generateLargeCorpus, installCorpus } from '../lib/corpus.mjs';
import { median, row, writeRows } from '../lib/figures.mjs';
import { findProgram, processTree, pssKiB } from '../lib/processes.mjs';
import { query } from '../lib/sqlite.mjs';

/** @typedef {import('puppeteer-core').Page} Page */

const MEASURED_ROUNDS = Number(process.argv[2] ?? 6);
// The query cache keeps a result nobody shows for 5 minutes (shell/query-client.ts): until then it
// only fills, so the warm-up lasts that long and a round more.
const WARM_UP_MS = 5.5 * 60_000;
const SERMONS_PER_ROUND = 30;
// Three verse searches a round.
// A new term for each search: searching a term again is another road (the cached query streamed
// anew), which is the verse search's bench's matter.
const SEARCH_TERMS = ['foi', 'lumière', 'parole', 'amour', 'église', 'route', 'pain', 'montagne', 'fleuve', 'semence', 'prière', 'frère', 'mère', 'ancre', 'moisson', 'tente', 'aube', 'puits', 'mer', 'promesse', 'lampe', 'jeunesse', 'mariage', 'réunion', 'chemin', 'pierre', 'source', 'vent', 'feu', 'voix', 'main', 'cœur', 'nuit', 'jour', 'ciel', 'terre'];
const GROWTH_LIMIT = 0.1;
const WAIT_MS = 60_000;

const LIST = '[data-sermon-list-panel]';
const NUMBER_BOX = `${LIST} [data-sermon-number-box]`;
const HEADING = '[data-sermon-reader] header h1';
const SEARCH_DIALOG = '[data-verse-search-dialog]';
const PROGRESS = '[data-download-progress]';

/** @param {Page} page @param {number} number */
async function openSermon(page, number) {
  const box = await waitFor(page, NUMBER_BOX, WAIT_MS);
  await box.click({ clickCount: 3 });
  await page.keyboard.press('Backspace');
  await box.type(String(number));
  await page.waitForFunction(
    (heading, reference) => (document.querySelector(heading)?.textContent ?? '').includes(reference) && document.querySelectorAll('[data-verse-number]').length > 0,
    { timeout: WAIT_MS, polling: 50 },
    HEADING,
    `(Tb.${number})`,
  );
}

/** The longest the page took to answer a question, in ms: a search's hits arriving keep it busy. */
let longestBusyMs = 0;

/**
 * Asks the page every 200 ms whether the search has ended (a hit shows, or "no result" does),
 * until it has. A page busy past the protocol's timeout is asked again rather than failing the
 * run; how long it was busy is noted.
 * @param {Page} page
 */
async function untilSearched(page) {
  const deadline = Date.now() + 4 * WAIT_MS;
  for (;;) {
    const asked = Date.now();
    const ended = await page
      .evaluate((dialog) => document.querySelector(`${dialog} [data-verse-hit]`) !== null || /Aucun résultat/.test(document.querySelector(dialog)?.textContent ?? ''), SEARCH_DIALOG)
      .catch(() => false);
    longestBusyMs = Math.max(longestBusyMs, Date.now() - asked);
    if (ended) return;
    if (Date.now() > deadline) throw new Error('the verse search did not end');
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
}

/** @param {Page} page @param {string} term */
async function searchVerses(page, term) {
  await click(page, '[data-verse-search-button]');
  const input = await waitFor(page, `${SEARCH_DIALOG} [data-verse-search-input]`, WAIT_MS);
  await input.click({ clickCount: 3 });
  await page.keyboard.press('Backspace');
  await input.type(term);
  await untilSearched(page);
  await page.keyboard.press('Escape');
  await page.waitForFunction((dialog) => !document.querySelector(dialog), { timeout: WAIT_MS }, SEARCH_DIALOG);
}

/** The recording of the list's `nth` row, downloaded to the end, its dialog closed. @param {Page} page @param {number} nth */
async function downloadRecording(page, nth) {
  const buttons = await page.$$(`${LIST} [data-sermon-rows] [data-download-button]`);
  await buttons[nth % buttons.length]?.click();
  await page.waitForFunction(
    (dialog) => document.querySelector(`${dialog} [role="progressbar"]`)?.getAttribute('aria-valuenow') === '100',
    { timeout: WAIT_MS, polling: 100 },
    PROGRESS,
  );
  await page.keyboard.press('Escape');
  await page.waitForFunction((dialog) => !document.querySelector(dialog), { timeout: WAIT_MS }, PROGRESS);
}

/** To another language and back, through the landing page's flags. @param {Page} page */
async function switchLanguageAndBack(page) {
  for (const lang of ['en-en', 'fr-fr']) {
    await click(page, 'a[href="/landing"]');
    await pickLanguage(page, lang);
  }
}

/**
 * The memory after the page's garbage is collected: the process tree's PSS and the page's heap.
 * @param {import('puppeteer-core').CDPSession} session @param {number} pid
 */
async function sample(session, pid) {
  await session.send('HeapProfiler.collectGarbage');
  await new Promise((resolve) => setTimeout(resolve, 1_000));
  const { usedSize } = await session.send('Runtime.getHeapUsage');
  return { pssMiB: pssKiB(processTree(pid)) / 1024, heapMiB: usedSize / 1024 / 1024 };
}

async function main() {
  const work = mkdtempSync(path.join(os.tmpdir(), 'tobrenn-bench-leak-'));
  const xvfb = await startXvfb();
  const content = await serveContent([]);
  try {
    const corpus = generateLargeCorpus(path.join(work, 'content'));
    const highest = Number(query(corpus, 'SELECT max(number) FROM sermons WHERE is_active = 1'));
    const home = path.join(work, 'home');
    mkdirSync(home);
    await installCorpus({ home, display: xvfb.display, corpus });

    const app = await launchApp({ home, display: xvfb.display, args: ['--content-api', content.api] });
    try {
      const { page } = app;
      const pid = findProgram(appBinary, home);
      const session = await page.target().createCDPSession();
      await pickLanguage(page, 'fr-fr');

      /** @type {{ pssMiB: number, heapMiB: number }[]} */
      const samples = [];
      let opened = 0;
      let searches = 0;
      const started = Date.now();
      let warmUpRounds = 0;
      for (let round = 0; samples.length < MEASURED_ROUNDS; round++) {
        for (let n = 0; n < SERMONS_PER_ROUND; n++) {
          await openSermon(page, ((round * SERMONS_PER_ROUND + n) * 7) % highest + 1);
          opened++;
          if (n % 10 === 9) await searchVerses(page, SEARCH_TERMS[searches++ % SEARCH_TERMS.length] ?? 'foi');
        }
        if (round % 3 === 0) await downloadRecording(page, round);
        await switchLanguageAndBack(page);
        const now = await sample(session, pid);
        const warmingUp = Date.now() - started < WARM_UP_MS;
        if (warmingUp) warmUpRounds++;
        else samples.push(now);
        console.log(`round ${round + 1}${warmingUp ? ' (warm-up)' : ''}: ${opened} sermons opened, PSS ${now.pssMiB.toFixed(1)} MiB, JS heap ${now.heapMiB.toFixed(1)} MiB`);
      }

      // Medians of three samples at each end, so that one sample's noise decides nothing.
      const ends = (/** @type {'pssMiB' | 'heapMiB'} */ key) => {
        const values = samples.map((one) => one[key]);
        return { first: median(values.slice(0, 3)), last: median(values.slice(-3)) };
      };
      const pss = ends('pssMiB');
      const heap = ends('heapMiB');
      const minutes = (Date.now() - started) / 60_000;
      const note = `${opened} sermons opened, ${searches} verse searches, ${warmUpRounds + MEASURED_ROUNDS} rounds (${warmUpRounds} of warm-up) in ${minutes.toFixed(1)} min; medians of 3 samples at each end; the page took up to ${(longestBusyMs / 1000).toFixed(1)} s to answer while hits arrived`;
      const rows = [
        row({ bench: 'leak', figure: 'process tree PSS after warm-up', unit: 'MiB', ours: pss.first, note }),
        row({ bench: 'leak', figure: 'process tree PSS at the end', unit: 'MiB', ours: pss.last, baseline: pss.first, baselineName: 'after warm-up', limit: pss.first * (1 + GROWTH_LIMIT), goal: '≤ +10 %', note }),
        row({ bench: 'leak', figure: 'page JS heap at the end', unit: 'MiB', ours: heap.last, baseline: heap.first, baselineName: 'after warm-up', note: 'after a garbage collection' }),
      ];
      for (const figure of rows) console.log(`${figure.figure.padEnd(40)} ${figure.ours.toFixed(1).padStart(8)} ${figure.unit}${figure.baseline === null ? '' : ` vs ${figure.baseline.toFixed(1)}`}${figure.limit === null ? '' : `, limit ${figure.limit.toFixed(1)}: ${figure.met ? 'met' : 'NOT met'}`}`);
      writeRows(rows);
    } finally {
      await app.stop();
    }
  } finally {
    await content.stop();
    await xvfb.stop();
    rmSync(work, { recursive: true, force: true });
  }
}

await main();
