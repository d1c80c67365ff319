// @ts-check
// Times the reader's PDF export of the longest sermon of the large generated corpus, in the real
// program: from the press of the printer button until the host has put the PDF in place, split
// into the page's part (the document built, up to the render_pdf call) and the host's (printing
// and writing). See RESULTS.md.
//
//   node bench/pdf/run.mjs [runs]    after ./tobrenn build; TOBRENN_BIN and CONTENTGEN pick
//                                    another program or generator
import { execFileSync } from 'node:child_process';
import { chmodSync, existsSync, mkdirSync, mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { APP_ORIGIN, click, launchApp, startXvfb, waitFor } from '../../e2e/harness.mjs';
import { pickLanguage, READER, waitForSermon } from '../../e2e/reader.mjs';
import { recordBridge } from '../lib/bridge.mjs';
import { generateLargeCorpus, installCorpus } from '../lib/corpus.mjs';
import { median, row, writeRows } from '../lib/figures.mjs';
import { query } from '../lib/sqlite.mjs';

/** @typedef {import('puppeteer-core').Page} Page */
/** @typedef {{ pressedAt: number, calledAt: number, answeredAt: number, htmlLength: number, image: boolean }} Export */

const RUNS = Number(process.argv[2] ?? 7);
const GOAL_MS = 2000;
const WAIT_MS = 60_000;
const PDF_BUTTON = `${READER} header [data-pdf-button]`;

// Runs in every new document before the page's scripts: notes each press of the printer button
// by the page's clock.
function notePresses(/** @type {string} */ buttonSelector) {
  /** @type {number[]} */
  const presses = [];
  document.addEventListener(
    'click',
    (event) => {
      if (event.target instanceof Element && event.target.closest(buttonSelector)) presses.push(performance.now());
    },
    true,
  );
  Object.defineProperty(window, '__presses', { value: presses });
}

/** Shows sermon `number` through the list panel's number box, its image (if any) decoded. @param {Page} page @param {number} number */
async function openSermon(page, number) {
  const box = await waitFor(page, '[data-sermon-list-panel] [data-sermon-number-box]', WAIT_MS);
  await box.click({ clickCount: 3 });
  await page.keyboard.press('Backspace');
  await box.type(String(number));
  await waitForSermon(page, number);
  await waitFor(page, PDF_BUTTON, WAIT_MS);
}

/**
 * One press of the printer, until the host answered its render_pdf and the button is ready again.
 * @param {Page} page @returns {Promise<Export>}
 */
async function timeExport(page) {
  await click(page, PDF_BUTTON);
  const handle = await page.waitForFunction(
    (button) => {
      const pressedAt = /** @type {any} */ (window).__presses.at(-1);
      const { calls, answers } = /** @type {import('../lib/bridge.mjs').BridgeNotes} */ (/** @type {any} */ (window).__bridgeNotes);
      const call = calls.findLast((c) => c.command === 'render_pdf' && c.t >= pressedAt);
      if (!call || !answers.has(call.id) || !document.querySelector(`${button}:not([aria-busy])`)) return null;
      const html = String(call.args.html);
      return { pressedAt, calledAt: call.t, answeredAt: answers.get(call.id), htmlLength: html.length, image: html.includes('<img ') };
    },
    { polling: 50, timeout: WAIT_MS },
    PDF_BUTTON,
  );
  return /** @type {Export} */ (await handle.jsonValue());
}

const fixed = (/** @type {number} */ ms) => ms.toFixed(0).padStart(6);

async function main() {
  const work = mkdtempSync(path.join(os.tmpdir(), 'tobrenn-bench-pdf-'));
  const xvfb = await startXvfb();
  try {
    const corpus = generateLargeCorpus(path.join(work, 'content'));
    // The longest sermon, and the longest of those with an image, whose encoding the page does too.
    const longest = (/** @type {string} */ condition) => {
      const [number, verses] = query(
        corpus,
        `SELECT s.number, count(*) FROM sermons s JOIN verses v ON v.sermon_id = s.id WHERE s.is_active = 1 AND ${condition} GROUP BY s.id ORDER BY count(*) DESC, s.number LIMIT 1`,
      )
        .split('|')
        .map(Number);
      return { number, verses, chapter: query(corpus, `SELECT chapter FROM sermons WHERE number = ${number} AND is_active = 1`) };
    };
    const sermons = [
      { ...longest('1'), label: 'longest sermon' },
      { ...longest("coalesce(s.cover, '') <> ''"), label: 'longest with an image' },
    ];

    const home = path.join(work, 'home');
    mkdirSync(home);
    await installCorpus({ home, display: xvfb.display, corpus });

    // The opener does nothing: no viewer opens the file between runs.
    const bin = path.join(work, 'bin');
    mkdirSync(bin);
    writeFileSync(path.join(bin, 'xdg-open'), '#!/bin/sh\nexit 0\n');
    chmodSync(path.join(bin, 'xdg-open'), 0o755);

    const app = await launchApp({ home, display: xvfb.display, env: { PATH: `${bin}:${process.env.PATH}` } });
    try {
      const { page } = app;
      await page.evaluateOnNewDocument(recordBridge);
      await page.evaluateOnNewDocument(notePresses, PDF_BUTTON);
      await page.goto(`${APP_ORIGIN}landing`);
      await pickLanguage(page, 'fr-fr');
      /** @type {import('../lib/figures.mjs').Row[]} */
      const rows = [];
      for (const sermon of sermons) {
        await openSermon(page, sermon.number);
        const file = path.join(home, 'Downloads/Alvectobrenn/Sermons/fr/fr/pdf', `${sermon.chapter}-fr-fr.pdf`);
        /** @type {{ total: number[], page: number[], host: number[] }} */
        const times = { total: [], page: [], host: [] };
        let document = '';
        console.log(`\n${sermon.label}: sermon ${sermon.number}, ${sermon.verses} verses`);
        for (let run = 1; run <= RUNS; run++) {
          const result = await timeExport(page);
          if (!existsSync(file)) throw new Error(`no PDF at ${file}`);
          times.total.push(result.answeredAt - result.pressedAt);
          times.page.push(result.calledAt - result.pressedAt);
          times.host.push(result.answeredAt - result.calledAt);
          document = `${(result.htmlLength / 1024).toFixed(0)} KiB of HTML, ${result.image ? 'with' : 'without'} an image`;
          console.log(`run ${run}: ${times.total.at(-1)?.toFixed(0)} ms (page ${times.page.at(-1)?.toFixed(0)}, host ${times.host.at(-1)?.toFixed(0)})`);
        }
        const pages = /^Pages:\s+(\d+)/m.exec(execFileSync('pdfinfo', [file], { encoding: 'utf8' }))?.[1];
        console.log(`document ${document}; PDF ${pages} pages, ${(statSync(file).size / 1024).toFixed(0)} KiB`);
        console.log(`${RUNS} runs, ms          best  median   worst`);
        for (const [name, key] of /** @type {const} */ ([['press to file', 'total'], ['  page: document', 'page'], ['  host: print, write', 'host']])) {
          console.log(`${name.padEnd(22)}${fixed(Math.min(...times[key]))}  ${fixed(median(times[key]))}  ${fixed(Math.max(...times[key]))}`);
        }
        console.log(`goal, median under ${GOAL_MS} ms: ${median(times.total) < GOAL_MS ? 'met' : 'missed'}`);
        rows.push(
          row({
            bench: 'pdf',
            figure: `${sermon.label} (${sermon.verses} verses): press to file`,
            unit: 'ms',
            ours: median(times.total),
            limit: GOAL_MS,
            goal: `≤ ${GOAL_MS} ms`,
            note: `median of ${RUNS}; page ${median(times.page).toFixed(0)} ms, host ${median(times.host).toFixed(0)} ms`,
          }),
        );
      }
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
