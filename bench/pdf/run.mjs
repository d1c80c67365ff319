// @ts-check
// Times the reader's PDF export of the longest sermon of the large generated corpus, in the real
// program: from the press of the printer button until the host has put the PDF in place, split
// into the page's part (the document built, up to the render_pdf call) and the host's (printing
// and writing). See RESULTS.md.
//
//   node bench/pdf/run.mjs [runs]    after ./tobrenn build; TOBRENN_BIN and CONTENTGEN pick
//                                    another program or generator
import { execFileSync } from 'node:child_process';
import { chmodSync, copyFileSync, existsSync, mkdirSync, mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { APP_ORIGIN, click, launchApp, startXvfb, waitFor } from '../../e2e/harness.mjs';
import { pickLanguage, READER, waitForSermon } from '../../e2e/reader.mjs';

/** @typedef {import('puppeteer-core').Page} Page */
/** @typedef {{ pressedAt: number, calledAt: number, answeredAt: number, htmlLength: number, image: boolean }} Export */

const repoRoot = fileURLToPath(new URL('../..', import.meta.url));
const contentgen = process.env.CONTENTGEN ?? path.join(repoRoot, 'build', 'tools', 'contentgen', 'contentgen');
const RUNS = Number(process.argv[2] ?? 7);
const GOAL_MS = 2000;
const WAIT_MS = 60_000;
const PDF_BUTTON = `${READER} header [data-pdf-button]`;

// Runs in every new document before the page's scripts: notes, with the page's clock, each press
// of the printer button, each render_pdf call and the host's answer to it.
function instrument(/** @type {string} */ buttonSelector) {
  const transport = /** @type {any} */ (window).qt.webChannelTransport;
  /** @type {{ exports: any[], current: any }} */
  const bench = { exports: [], current: null };
  document.addEventListener(
    'click',
    (event) => {
      if (!(event.target instanceof Element) || !event.target.closest(buttonSelector)) return;
      bench.current = { pressedAt: performance.now() };
      bench.exports.push(bench.current);
    },
    true,
  );
  const send = transport.send.bind(transport);
  transport.send = (/** @type {string} */ message) => {
    const { method, args } = JSON.parse(message);
    if (method === 'call' && args?.[2] === 'render_pdf' && bench.current) {
      const { html } = JSON.parse(args[3]);
      Object.assign(bench.current, { calledAt: performance.now(), id: args[1], htmlLength: html.length, image: html.includes('<img ') });
    }
    return send(message);
  };
  // The web channel sets its handler after this script: keep ours in front of whatever it sets.
  let receive = transport.onmessage;
  const noteAnswer = (/** @type {{ data: string }} */ message) => {
    const current = bench.current;
    if (current?.id !== undefined && current.answeredAt === undefined) {
      const { args } = JSON.parse(message.data);
      if (Array.isArray(args) && args[1] === current.id && typeof args[2] === 'boolean') current.answeredAt = performance.now();
    }
    return receive?.call(transport, message);
  };
  Object.defineProperty(transport, 'onmessage', {
    get: () => noteAnswer,
    set: (handler) => {
      receive = handler;
    },
    configurable: true,
  });
  Object.defineProperty(window, '__bench', { value: bench });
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

/** One press of the printer, until the host answered and the button is ready again. @param {Page} page */
async function timeExport(page) {
  await click(page, PDF_BUTTON);
  const handle = await page.waitForFunction(
    (button) => {
      const current = /** @type {any} */ (window).__bench.current;
      return current?.answeredAt !== undefined && document.querySelector(`${button}:not([aria-busy])`) ? current : null;
    },
    { polling: 50, timeout: WAIT_MS },
    PDF_BUTTON,
  );
  return /** @type {Export} */ (await handle.jsonValue());
}

/** @param {number[]} values */
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const fixed = (/** @type {number} */ ms) => ms.toFixed(0).padStart(6);

async function main() {
  const work = mkdtempSync(path.join(os.tmpdir(), 'tobrenn-bench-pdf-'));
  const xvfb = await startXvfb();
  try {
    execFileSync(contentgen, ['--out', path.join(work, 'content'), '--large', 'fr-fr'], { stdio: 'ignore' });
    const corpus = path.join(work, 'content', 'fr', 'zefira_fr.db');
    const query = (/** @type {string} */ sql) => execFileSync('sqlite3', [corpus, sql], { encoding: 'utf8' }).trim();
    // The longest sermon, and the longest of those with an image, whose encoding the page does too.
    const longest = (/** @type {string} */ condition) => {
      const [number, verses] = query(
        `SELECT s.number, count(*) FROM sermons s JOIN verses v ON v.sermon_id = s.id WHERE s.is_active = 1 AND ${condition} GROUP BY s.id ORDER BY count(*) DESC, s.number LIMIT 1`,
      )
        .split('|')
        .map(Number);
      return { number: Number(number), verses: Number(verses), chapter: query(`SELECT chapter FROM sermons WHERE number = ${number} AND is_active = 1`) };
    };
    const sermons = [
      { ...longest('1'), label: 'longest sermon' },
      { ...longest("coalesce(s.cover, '') <> ''"), label: 'longest with an image' },
    ];

    // The first start provisions the shipped French database; the large one then takes its place.
    const home = path.join(work, 'home');
    mkdirSync(home);
    const first = await launchApp({ home, display: xvfb.display });
    await first.stop();
    copyFileSync(corpus, path.join(home, '.local/share/com.prophettobrenn.org/fr/zefira_fr.db'));

    // The opener does nothing: no viewer opens the file between runs.
    const bin = path.join(work, 'bin');
    mkdirSync(bin);
    writeFileSync(path.join(bin, 'xdg-open'), '#!/bin/sh\nexit 0\n');
    chmodSync(path.join(bin, 'xdg-open'), 0o755);

    const app = await launchApp({ home, display: xvfb.display, env: { PATH: `${bin}:${process.env.PATH}` } });
    try {
      const { page } = app;
      await page.evaluateOnNewDocument(instrument, PDF_BUTTON);
      await page.goto(`${APP_ORIGIN}landing`);
      await pickLanguage(page, 'fr-fr');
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
      }
    } finally {
      await app.stop();
    }
  } finally {
    await xvfb.stop();
    rmSync(work, { recursive: true, force: true });
  }
}

await main();
