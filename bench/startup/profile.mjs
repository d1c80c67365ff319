// @ts-check
// Where one start's time goes: traces the program (or the bare window) over DevTools from the
// moment its DevTools answers (the web engine is up by then; Chromium's own start-up tracing
// crashes Qt's engine) until it is ready, and prints the page's main-thread work above a threshold,
// the resources it loaded and its marks, in ms from the process start. Not a figure of the table:
// the tool behind bench/startup/RESULTS.md's profile.
//
//   node bench/startup/profile.mjs [ours|bare] [--warm] [--trace file.json] [--min ms]
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startXvfb } from '../../e2e/harness.mjs';
import { connect, findBrowser } from '../lib/devtools.mjs';
import { startProgram } from '../lib/program.mjs';
import { BARE, OURS, timeline } from './programs.mjs';

const args = process.argv.slice(2);
const option = (/** @type {string} */ name) => (args.includes(name) ? args[args.indexOf(name) + 1] : undefined);
const kind = args[0] === 'bare' ? BARE : OURS;
const warm = args.includes('--warm');
const traceFile = option('--trace');
const MIN_MS = Number(option('--min') ?? 3);

const CATEGORIES = [
  'devtools.timeline',
  'disabled-by-default-devtools.timeline',
  'blink.user_timing',
  'loading',
  'v8.execute',
  'toplevel',
  'navigation',
];

/** @typedef {{ name: string, cat: string, ph: string, ts: number, dur?: number, pid: number, tid: number, args?: any }} TraceEvent */

const home = mkdtempSync(path.join(os.tmpdir(), 'tobrenn-profile-'));
const xvfb = await startXvfb();
try {
  if (warm) {
    const first = await startProgram({ binary: kind.binary, home, display: xvfb.display });
    await first.evaluateIn(kind.origin, timeline, kind);
    await first.stop();
  }
  const program = await startProgram({ binary: kind.binary, home, display: xvfb.display });
  try {
    const browser = await connect(await findBrowser(program.port, { deadline: Date.now() + 30_000, stillRunning: () => true }));
    /** @type {TraceEvent[]} */
    const events = [];
    browser.on('Tracing.dataCollected', ({ value }) => events.push(...value));
    const complete = new Promise((resolve) => browser.on('Tracing.tracingComplete', resolve));
    await browser.send('Tracing.start', { transferMode: 'ReportEvents', traceConfig: { includedCategories: CATEGORIES } });
    console.log(`tracing from ${(Date.now() - program.startedAt).toFixed(0)} ms`);
    /** @type {Record<string, number>} */
    const moments = await program.evaluateIn(kind.origin, timeline, kind);
    await browser.send('Tracing.end');
    await complete;
    browser.close();
    if (traceFile) writeFileSync(traceFile, JSON.stringify({ traceEvents: events }));
    summarise(events, moments, program.startedAt);
  } finally {
    await program.stop();
  }
} finally {
  await xvfb.stop();
  rmSync(home, { recursive: true, force: true });
}

/**
 * @param {TraceEvent[]} events @param {Record<string, number>} moments @param {number} startedAt
 */
function summarise(events, moments, startedAt) {
  // The trace's clock is monotonic: the first contentful paint ties it to the page's wall clock.
  const paint = events.find((event) => event.name === 'firstContentfulPaint');
  if (!paint) throw new Error('the trace holds no first contentful paint');
  const renderer = events.find((event) => event.name === 'thread_name' && event.pid === paint.pid && event.args?.name === 'CrRendererMain');
  const navigation = { pid: paint.pid, ts: paint.ts - (moments.firstContent - moments.navigation) * 1000 };
  const at = (/** @type {number} */ ts) => moments.navigation - startedAt + (ts - navigation.ts) / 1000;
  const line = (/** @type {number} */ ts, /** @type {string} */ text) => ({ ts, text: `${at(ts).toFixed(1).padStart(8)} ms  ${text}` });
  const lines = [];
  for (const [name, t] of Object.entries(moments)) {
    if (typeof t === 'number') lines.push(line(navigation.ts + (t - moments.navigation) * 1000, `== ${name}`));
  }
  const describe = (/** @type {TraceEvent} */ event) => {
    const data = event.args?.data ?? event.args?.beginData ?? {};
    const detail = data.url ?? data.functionName ?? data.type ?? data.stackTrace?.[0]?.url ?? '';
    return `${event.name}${detail ? ` ${String(detail).replace(/^tobrenn:\/\/app/, '')}` : ''}`;
  };
  for (const event of events) {
    const onMain = event.pid === navigation.pid && event.tid === renderer?.tid;
    if (event.ph === 'X' && onMain && event.name !== 'RunTask' && (event.dur ?? 0) / 1000 >= MIN_MS) {
      lines.push(line(event.ts, `${((event.dur ?? 0) / 1000).toFixed(1).padStart(6)} ms  ${describe(event)}`));
    } else if (event.name === 'ResourceSendRequest' || event.name === 'ResourceFinish') {
      const url = event.args?.data?.url ?? `request ${event.args?.data?.requestId}`;
      lines.push(line(event.ts, `${event.name === 'ResourceSendRequest' ? 'request' : 'finished'} ${String(url).replace(/^tobrenn:\/\/app/, '')}`));
    } else if (event.pid === navigation.pid && (event.name === 'firstContentfulPaint' || event.name === 'firstPaint')) {
      lines.push(line(event.ts, `== ${event.name}`));
    }
  }
  console.log(`the page's navigation started at ${(moments.navigation - startedAt).toFixed(0)} ms`);
  for (const { text } of lines.sort((a, b) => a.ts - b.ts)) console.log(text);
}
