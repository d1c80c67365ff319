// @ts-check
// Plays a 100 MiB recording in the real program, from disk through the media address and the same
// file streamed from a local HTTP server, in the same run: the time from play() to the first
// `playing` event and the extra memory of the program's whole process tree. See RESULTS.md.
//
//   node bench/media/run.mjs [runs]    after ./tobrenn build; TOBRENN_BIN picks another program
import { createReadStream, linkSync, mkdirSync, mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { appBinary, launchApp, startXvfb } from '../../e2e/harness.mjs';
import { median, row, writeRows } from '../lib/figures.mjs';
import { findProgram, processTree, pssKiB } from '../lib/processes.mjs';

/** @typedef {import('puppeteer-core').Page} Page */

const RUNS = Number(process.argv[2] ?? 5);
const SIZE = 100 * 1024 * 1024;
const SAMPLE_MS = 20;
const START_RATIO_GOAL = 1.2;
const EXTRA_MEMORY_GOAL_MIB = 32;
const FOLDER = 'Sermons/fr/fr';

// Silent MPEG-1 layer III frames (128 kbit/s, 44.1 kHz, mono), 417 bytes and 26 ms each: a valid
// recording of about 1 h 49 min that the engine decodes and seeks in by byte offset.
function writeRecording(/** @type {string} */ file) {
  const frame = Buffer.alloc(417);
  frame.set([0xff, 0xfb, 0x90, 0xc0]);
  const frames = Math.floor(SIZE / frame.length);
  const piece = Buffer.concat(Array.from({ length: 1024 }, () => frame));
  const whole = Buffer.alloc(frames * frame.length);
  for (let at = 0; at < whole.length; at += piece.length) piece.copy(whole, at, 0, Math.min(piece.length, whole.length - at));
  writeFileSync(file, whole);
}

/** Serves `file` at any path on 127.0.0.1 with byte ranges, streamed. @param {string} file */
function serve(file) {
  const size = statSync(file).size;
  const server = createServer((request, response) => {
    const range = /^bytes=(\d+)-(\d*)$/.exec(request.headers.range ?? '');
    const first = range ? Number(range[1]) : 0;
    const last = range && range[2] ? Math.min(Number(range[2]), size - 1) : size - 1;
    if (first >= size) {
      response.writeHead(416, { 'Content-Range': `bytes */${size}` }).end();
      return;
    }
    response.writeHead(range ? 206 : 200, {
      'Content-Type': 'audio/mpeg',
      'Content-Length': last - first + 1,
      'Accept-Ranges': 'bytes',
      ...(range ? { 'Content-Range': `bytes ${first}-${last}/${size}` } : {}),
    });
    createReadStream(file, { start: first, end: last }).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

/**
 * Presses play on a new audio element and times the first `playing`; then seeks to the middle and
 * plays on, as a reader does, while the tree's memory is sampled; releases the element at the end.
 * @param {Page} page @param {string} home @param {string} address
 */
async function playOnce(page, home, address) {
  const tree = processTree(findProgram(appBinary, home));
  await new Promise((resolve) => setTimeout(resolve, 500));
  const before = pssKiB(tree);
  let peak = before;
  const sampler = setInterval(() => (peak = Math.max(peak, pssKiB(tree))), SAMPLE_MS);
  try {
    return {
      ...(await page.evaluate(async (src) => {
        const audio = new Audio();
        const next = (/** @type {string} */ event) =>
          new Promise((resolve, reject) => {
            audio.addEventListener(event, resolve, { once: true });
            audio.addEventListener('error', () => reject(new Error(`audio error ${audio.error?.code}: ${audio.error?.message}`)), { once: true });
          });
        audio.src = src;
        const pressed = performance.now();
        const playing = next('playing');
        await audio.play();
        await playing;
        const startMs = performance.now() - pressed;
        await new Promise((resolve) => setTimeout(resolve, 2000));
        audio.currentTime = audio.duration / 2;
        await next('seeked');
        await new Promise((resolve) => setTimeout(resolve, 2000));
        const position = audio.currentTime / audio.duration;
        audio.pause();
        audio.removeAttribute('src');
        audio.load();
        return { startMs, position };
      }, address)),
      extraKiB: peak - before,
    };
  } finally {
    clearInterval(sampler);
  }
}

const home = mkdtempSync(path.join(os.tmpdir(), 'tobrenn-media-bench-'));
const xvfb = await startXvfb();
const folder = path.join(home, 'Downloads', 'Alvectobrenn', FOLDER);
mkdirSync(folder, { recursive: true });
const recording = path.join(folder, 'recording.mp3');
writeRecording(recording);
// One name per run (links to the same file), so no run is answered from what the one before kept.
for (let run = 1; run <= RUNS; run++) linkSync(recording, path.join(folder, `recording-${run}.mp3`));
const server = /** @type {import('node:http').Server} */ (await serve(recording));
const port = /** @type {import('node:net').AddressInfo} */ (server.address()).port;
const app = await launchApp({ home, display: xvfb.display, args: ['--content-api', 'http://127.0.0.1:9/api'] });
try {
  const mediaBase = await app.page.evaluate(() => /** @type {any} */ (window).__HOST__.settings.mediaBase);
  // The first play of the program starts its media stack; neither kind is timed with that.
  await playOnce(app.page, home, `${mediaBase}${FOLDER}/recording.mp3`);
  await playOnce(app.page, home, `http://127.0.0.1:${port}/recording.mp3?run=0`);
  /** @type {Record<'disk' | 'http', { startMs: number, position: number, extraKiB: number }[]>} */
  const results = { disk: [], http: [] };
  for (let run = 1; run <= RUNS; run++) {
    const addresses = {
      disk: `${mediaBase}${FOLDER}/recording-${run}.mp3`,
      http: `http://127.0.0.1:${port}/recording.mp3?run=${run}`,
    };
    // Alternate which goes first, so neither always finds the file in the page cache.
    /** @type {('disk' | 'http')[]} */
    const order = run % 2 ? ['disk', 'http'] : ['http', 'disk'];
    for (const kind of order) {
      const result = await playOnce(app.page, home, addresses[kind]);
      if (Math.abs(result.position - 0.5) > 0.05) throw new Error(`${kind} run ${run} did not seek to the middle: ${result.position}`);
      results[kind].push(result);
    }
    const [disk, http] = [results.disk[run - 1], results.http[run - 1]];
    console.log(
      `run ${run}: disk ${disk.startMs.toFixed(1)} ms (+${(disk.extraKiB / 1024).toFixed(1)} MiB), ` +
        `http ${http.startMs.toFixed(1)} ms (+${(http.extraKiB / 1024).toFixed(1)} MiB)`,
    );
  }
  const start = { disk: median(results.disk.map((r) => r.startMs)), http: median(results.http.map((r) => r.startMs)) };
  const extra = { disk: results.disk.map((r) => r.extraKiB / 1024), http: results.http.map((r) => r.extraKiB / 1024) };
  console.log(`${RUNS} runs of a ${SIZE / 1048576} MiB recording; medians`);
  console.log(
    `play to playing: disk ${start.disk.toFixed(1)} ms, http ${start.http.toFixed(1)} ms, ratio ${(start.disk / start.http).toFixed(2)} (goal <= ${START_RATIO_GOAL})`,
  );
  console.log(
    `extra memory of the process tree: disk median ${median(extra.disk).toFixed(1)} MiB, worst ${Math.max(...extra.disk).toFixed(1)} MiB ` +
      `(goal <= ${EXTRA_MEMORY_GOAL_MIB} MiB); http median ${median(extra.http).toFixed(1)} MiB, worst ${Math.max(...extra.http).toFixed(1)} MiB`,
  );
  writeRows([
    row({
      bench: 'media',
      figure: `play to playing, ${SIZE / 1048576} MiB recording from disk`,
      unit: 'ms',
      ours: start.disk,
      baseline: start.http,
      baselineName: 'same file over local HTTP',
      limit: START_RATIO_GOAL * start.http,
      goal: `${START_RATIO_GOAL} × HTTP`,
      note: `median of ${RUNS}, in turns`,
    }),
    row({
      bench: 'media',
      figure: 'extra memory of the process tree while playing from disk',
      unit: 'MiB',
      ours: Math.max(...extra.disk),
      baseline: Math.max(...extra.http),
      baselineName: 'same file over local HTTP',
      limit: EXTRA_MEMORY_GOAL_MIB,
      goal: `≤ ${EXTRA_MEMORY_GOAL_MIB} MiB`,
      note: `worst of ${RUNS}`,
    }),
  ]);
} catch (error) {
  app.printLog('media bench');
  throw error;
} finally {
  await app.stop();
  server.close();
  await xvfb.stop();
  rmSync(home, { recursive: true, force: true });
}
