// @ts-check
// Start-up and idle memory of the program beside a bare web-engine window (bare_window), measured
// from outside: each is started as a reader starts it, cold (a fresh home) then warm (again on the
// same home), the two taking turns at going first. The page's own timeline gives the moments
// afterwards (paint timing, element timing, the splash's marks), so the bench touches the page
// only once it has started; memory is the PSS of the whole process tree. See RESULTS.md.
//
//   node bench/startup/run.mjs [pairs]    after ./tobrenn build and the target bare_window
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startXvfb } from '../../e2e/harness.mjs';
import { median, row, writeRows } from '../lib/figures.mjs';
import { pssKiB } from '../lib/processes.mjs';
import { startProgram, wallClock } from '../lib/program.mjs';
import { BARE, OURS, timeline } from './programs.mjs';

const PAIRS = Number(process.argv[2] ?? 7);
const IDLE_MS = 3000;
const FIRST_CONTENT_GOAL = 1.1;
const LANDING_AFTER_SPLASH_MS = 200;
const MEMORY_GOAL = 1.25;

/**
 * @typedef {object} Start
 * @property {number} navigation process start → the page's navigation started, ms
 * @property {number} firstContent process start → first contentful paint, ms
 * @property {number} ready process start → the ready element painted (ours: the last landing flag), ms
 * @property {number} [splashStart] ours: process start → the splash mounted, ms
 * @property {number} [splashEnd] ours: process start → the splash's time over, ms
 * @property {number} pssMiB the process tree's PSS three seconds after ready
 */

/**
 * One start of `binary` in `home`, until its tree has idled three seconds after ready.
 * @param {import('./programs.mjs').Kind} kind @param {string} home @param {string} display
 * @returns {Promise<Start>}
 */
async function start({ binary, origin, name, count }, home, display) {
  const program = await startProgram({ binary, home, display });
  try {
    /** @type {Record<string, number | undefined>} */
    const moments = await program.evaluateIn(origin, timeline, { name, count });
    const since = (/** @type {number | undefined} */ t) => (t === undefined ? undefined : t - program.startedAt);
    const ready = /** @type {number} */ (moments.ready);
    await new Promise((resolve) => setTimeout(resolve, Math.max(0, ready + IDLE_MS - wallClock())));
    return {
      navigation: /** @type {number} */ (since(moments.navigation)),
      firstContent: /** @type {number} */ (since(moments.firstContent)),
      ready: /** @type {number} */ (since(ready)),
      splashStart: since(moments.splashStart),
      splashEnd: since(moments.splashEnd),
      pssMiB: pssKiB(program.tree()) / 1024,
    };
  } catch (error) {
    process.stderr.write(`${binary} failed; its output:\n${program.log()}\n`);
    throw error;
  } finally {
    await program.stop();
  }
}


/** @type {Record<'cold' | 'warm', { ours: Start[], bare: Start[] }>} */
const results = { cold: { ours: [], bare: [] }, warm: { ours: [], bare: [] } };
const xvfb = await startXvfb();
try {
  for (let pair = 1; pair <= PAIRS; pair++) {
    /** @type {['ours' | 'bare', typeof OURS][]} */
    const kinds = [['ours', OURS], ['bare', BARE]];
    for (const [label, kind] of pair % 2 ? kinds : kinds.reverse()) {
      const home = mkdtempSync(path.join(os.tmpdir(), `tobrenn-bench-startup-${label}-`));
      try {
        for (const warmth of /** @type {const} */ (['cold', 'warm'])) {
          const figures = await start(kind, home, xvfb.display);
          results[warmth][label].push(figures);
          const splash = figures.splashEnd === undefined ? '' : `, splash ${figures.splashStart?.toFixed(0)}–${figures.splashEnd.toFixed(0)} ms`;
          console.log(
            `pair ${pair} ${label} ${warmth}: navigation ${figures.navigation.toFixed(0)} ms, first content ${figures.firstContent.toFixed(0)} ms, ready ${figures.ready.toFixed(0)} ms${splash}, ` +
              `PSS ${figures.pssMiB.toFixed(1)} MiB`,
          );
        }
      } finally {
        rmSync(home, { recursive: true, force: true });
      }
    }
  }
} finally {
  await xvfb.stop();
}

/** @type {import('../lib/figures.mjs').Row[]} */
const rows = [];
const note = `median of ${PAIRS}, in turns with the bare window`;
for (const warmth of /** @type {const} */ (['cold', 'warm'])) {
  const { ours, bare } = results[warmth];
  const of = (/** @type {Start[]} */ starts, /** @type {(start: Start) => number} */ pick) => median(starts.map(pick));
  const figures = {
    navigation: [of(ours, (s) => s.navigation), of(bare, (s) => s.navigation)],
    firstContent: [of(ours, (s) => s.firstContent), of(bare, (s) => s.firstContent)],
    ready: of(ours, (s) => s.ready),
    // Paired in each start: the splash's end moves with the start, and the goal is the time after it.
    afterSplash: of(ours, (s) => s.ready - /** @type {number} */ (s.splashEnd)),
    splashStart: of(ours, (s) => /** @type {number} */ (s.splashStart)),
    splashEnd: of(ours, (s) => /** @type {number} */ (s.splashEnd)),
    bareReady: of(bare, (s) => s.ready),
    pss: [of(ours, (s) => s.pssMiB), of(bare, (s) => s.pssMiB)],
  };
  console.log(
    `\n${warmth}, medians of ${PAIRS}: navigation ${figures.navigation[0].toFixed(0)} ms (bare ${figures.navigation[1].toFixed(0)} ms); first content ${figures.firstContent[0].toFixed(0)} ms (bare ${figures.firstContent[1].toFixed(0)} ms); ` +
      `splash ${figures.splashStart.toFixed(0)}–${figures.splashEnd.toFixed(0)} ms; landing ready ${figures.ready.toFixed(0)} ms, ${figures.afterSplash.toFixed(0)} ms after the splash ` +
      `(bare page ready ${figures.bareReady.toFixed(0)} ms); PSS ${figures.pss[0].toFixed(1)} MiB (bare ${figures.pss[1].toFixed(1)} MiB)`,
  );
  rows.push(
    row({
      bench: 'startup',
      figure: `${warmth}: process start → first content`,
      unit: 'ms',
      ours: figures.firstContent[0],
      baseline: figures.firstContent[1],
      baselineName: 'bare window',
      limit: FIRST_CONTENT_GOAL * figures.firstContent[1],
      goal: `${FIRST_CONTENT_GOAL} × bare`,
      note,
    }),
    row({
      bench: 'startup',
      figure: `${warmth}: landing page ready after the splash's end`,
      unit: 'ms',
      ours: figures.afterSplash,
      limit: LANDING_AFTER_SPLASH_MS,
      goal: `≤ ${LANDING_AFTER_SPLASH_MS} ms`,
      note: `${note}; from the process start, splash ${figures.splashStart.toFixed(0)}–${figures.splashEnd.toFixed(0)} ms, ready ${figures.ready.toFixed(0)} ms`,
    }),
    row({
      bench: 'startup',
      figure: `${warmth}: PSS of the process tree, idle`,
      unit: 'MiB',
      ours: figures.pss[0],
      baseline: figures.pss[1],
      baselineName: 'bare window',
      limit: MEMORY_GOAL * figures.pss[1],
      goal: `${MEMORY_GOAL} × bare`,
      note: `${note}; ${IDLE_MS / 1000} s after ready`,
    }),
  );
}
writeRows(rows);
