// @ts-check
// Where the idle memory of a start goes: for the program and the bare window, started one after
// the other as the start-up bench starts them, each process of the tree three seconds after ready,
// by kind (anonymous, file-backed, shared memory) and the page's JavaScript heap. Not a figure of
// the table: the tool behind the memory part of bench/startup/RESULTS.md.
//
//   node bench/startup/memory.mjs [starts]    after ./tobrenn build and the target bare_window
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startXvfb } from '../../e2e/harness.mjs';
import { connect, findPage } from '../lib/devtools.mjs';
import { median } from '../lib/figures.mjs';
import { startProgram, wallClock } from '../lib/program.mjs';
import { BARE, OURS, timeline } from './programs.mjs';

const STARTS = Number(process.argv[2] ?? 3);
const IDLE_MS = 3000;
const FIELDS = ['Pss', 'Pss_Anon', 'Pss_File', 'Pss_Shmem'];

/** A process's role in the web engine's tree, from its command line. @param {number} pid */
function roleOf(pid) {
  const command = readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0');
  const type = command.find((argument) => argument.startsWith('--type='))?.slice('--type='.length);
  // The renderer is forked from a zygote and keeps its command line: both count as helpers.
  return type ?? 'program';
}

/** PSS by kind, in MiB, of one process. @param {number} pid */
function memoryOf(pid) {
  const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
  return Object.fromEntries(FIELDS.map((field) => [field, Number(new RegExp(`^${field}:\\s+(\\d+) kB`, 'm').exec(rollup)?.[1] ?? 0) / 1024]));
}

/** @param {import('./programs.mjs').Kind} kind @param {string} display */
async function measure(kind, display) {
  const home = mkdtempSync(path.join(os.tmpdir(), 'tobrenn-bench-memory-'));
  const program = await startProgram({ binary: kind.binary, home, display });
  try {
    /** @type {Record<string, number>} */
    const moments = await program.evaluateIn(kind.origin, timeline, kind);
    await new Promise((resolve) => setTimeout(resolve, Math.max(0, moments.ready + IDLE_MS - wallClock())));
    const elements = await program.evaluateIn(kind.origin, () => document.getElementsByTagName('*').length, null);
    // The page's own figure (performance.memory) is rounded to coarse steps; DevTools' is exact.
    const page = await connect(await findPage(program.port, kind.origin, { deadline: Date.now() + 10_000, stillRunning: () => true }));
    const { usedSize, totalSize } = await page.send('Runtime.getHeapUsage');
    page.close();
    const heap = { used: usedSize / 2 ** 20, total: totalSize / 2 ** 20, elements };
    /** @type {Record<string, Record<string, number>>} */
    const byRole = {};
    for (const pid of program.tree()) {
      try {
        const role = roleOf(pid);
        const memory = memoryOf(pid);
        byRole[role] ??= Object.fromEntries(FIELDS.map((field) => [field, 0]));
        for (const field of FIELDS) byRole[role][field] += memory[field];
      } catch {
        // a helper that ended
      }
    }
    return { byRole, heap };
  } finally {
    await program.stop();
    rmSync(home, { recursive: true, force: true });
  }
}

const xvfb = await startXvfb();
/** @type {Record<string, Awaited<ReturnType<typeof measure>>[]>} */
const results = { ours: [], bare: [] };
try {
  for (let start = 1; start <= STARTS; start++) {
    for (const [label, kind] of /** @type {const} */ ([['ours', OURS], ['bare', BARE]])) results[label].push(await measure(kind, xvfb.display));
  }
} finally {
  await xvfb.stop();
}
for (const [label, starts] of Object.entries(results)) {
  console.log(`\n${label}, medians of ${STARTS} cold starts, MiB:`);
  const roles = [...new Set(starts.flatMap((start) => Object.keys(start.byRole)))];
  for (const role of roles)
    console.log(`  ${role.padEnd(10)} ${FIELDS.map((field) => `${field} ${median(starts.map((start) => start.byRole[role]?.[field] ?? 0)).toFixed(1)}`).join(', ')}`);
  const total = (/** @type {typeof starts[number]} */ start) => Object.values(start.byRole).reduce((sum, role) => sum + role.Pss, 0);
  console.log(`  tree       Pss ${median(starts.map(total)).toFixed(1)}`);
  console.log(`  page       JS heap used ${median(starts.map((start) => start.heap.used)).toFixed(1)} of ${median(starts.map((start) => start.heap.total)).toFixed(1)}, ${median(starts.map((start) => start.heap.elements))} elements`);
}
