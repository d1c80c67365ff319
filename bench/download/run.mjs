// @ts-check
// Downloads a 512 MiB body from the local content server with curl and with the program's download
// path (download_bench: the real commands, with a counting listener on the progress events), in
// turns, and compares the time against curl's; also the peak memory the download adds. See RESULTS.md.
//
//   node bench/download/run.mjs [runs]    after ./tobrenn build and the target download_bench
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync, statSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { serveContent } from '../../e2e/harness.mjs';
import { median, row, writeRows } from '../lib/figures.mjs';
import { built } from '../lib/paths.mjs';

const RUNS = Number(process.argv[2] ?? 5);
const SIZE = 512 * 1024 * 1024;
const THROUGHPUT_GOAL = 0.8;
const EXTRA_MEMORY_GOAL_MIB = 64;

const downloadBench = built('download_bench');
if (!existsSync(downloadBench)) throw new Error(`no ${downloadBench}: build the target download_bench (./tobrenn bench does)`);
execFileSync('curl', ['--version'], { stdio: 'ignore' });

/** curl's time for the whole body, in seconds. @param {string} url @param {string} file */
function curl(url, file) {
  const seconds = Number(execFileSync('curl', ['-sS', '-o', file, '-w', '%{time_total}', url], { encoding: 'utf8' }));
  if (statSync(file).size !== SIZE) throw new Error('curl got a short body');
  rmSync(file);
  return seconds;
}

/** download_audio's run, checked whole: every byte, the events in order and one Completed. @param {string} url @param {string} file */
function host(url, file) {
  const out = execFileSync(downloadBench, [url, file], { encoding: 'utf8' });
  const value = (/** @type {string} */ key) => new RegExp(`^${key}=(.*)$`, 'm').exec(out)?.[1] ?? '';
  const whole =
    value('ok') === '1' && Number(value('bytes')) === SIZE && value('completed_events') === '1' && value('other_events') === '0' &&
    value('events_in_order') === '1' && value('last_downloaded_mb') === '512.000000';
  if (!whole) throw new Error(`download_bench went wrong:\n${out}`);
  rmSync(file);
  return { seconds: Number(value('seconds')), events: Number(value('downloading_events')), extraMiB: Number(value('extra_peak_kib')) / 1024 };
}

const work = mkdtempSync(path.join(os.tmpdir(), 'tobrenn-bench-download-'));
const server = await serveContent([]);
try {
  const url = `${server.api.replace(/\/api$/, '')}/test/bytes?size=${SIZE}`;
  /** @type {number[]} */
  const curlSeconds = [];
  /** @type {{ seconds: number, events: number, extraMiB: number }[]} */
  const hostRuns = [];
  for (let run = 1; run <= RUNS; run++) {
    // Turns: neither always comes first after the other's writes.
    const steps = [() => curlSeconds.push(curl(url, path.join(work, 'curl.bin'))), () => hostRuns.push(host(url, path.join(work, 'host.bin')))];
    for (const step of run % 2 ? steps : steps.reverse()) step();
    const last = /** @type {{ seconds: number, events: number, extraMiB: number }} */ (hostRuns.at(-1));
    console.log(
      `run ${run}: curl ${curlSeconds.at(-1)?.toFixed(3)} s, download_audio ${last.seconds.toFixed(3)} s, ` +
        `${last.events} progress events, extra peak ${last.extraMiB.toFixed(1)} MiB`,
    );
  }
  const mib = SIZE / 2 ** 20;
  const curlMedian = median(curlSeconds);
  const hostMedian = median(hostRuns.map((r) => r.seconds));
  const worstExtra = Math.max(...hostRuns.map((r) => r.extraMiB));
  console.log(`${RUNS} runs of ${mib} MiB each; medians`);
  console.log(`curl ${curlMedian.toFixed(3)} s (${(mib / curlMedian).toFixed(0)} MiB/s), download_audio ${hostMedian.toFixed(3)} s (${(mib / hostMedian).toFixed(0)} MiB/s)`);
  console.log(`throughput ratio vs curl: ${(curlMedian / hostMedian).toFixed(2)} (goal >= ${THROUGHPUT_GOAL})`);
  console.log(`extra peak memory: ${worstExtra.toFixed(1)} MiB in the worst run (goal <= ${EXTRA_MEMORY_GOAL_MIB} MiB)`);
  writeRows([
    row({
      bench: 'download',
      figure: `${mib} MiB from 127.0.0.1, whole call`,
      unit: 's',
      ours: hostMedian,
      baseline: curlMedian,
      baselineName: 'curl',
      limit: curlMedian / THROUGHPUT_GOAL,
      goal: `throughput ≥ ${THROUGHPUT_GOAL} × curl`,
      note: `median of ${RUNS}, in turns with curl`,
    }),
    row({
      bench: 'download',
      figure: `extra peak memory of a ${mib} MiB download`,
      unit: 'MiB',
      ours: worstExtra,
      limit: EXTRA_MEMORY_GOAL_MIB,
      goal: `≤ ${EXTRA_MEMORY_GOAL_MIB} MiB`,
      note: `worst of ${RUNS}`,
    }),
  ]);
} finally {
  await server.stop();
  rmSync(work, { recursive: true, force: true });
}
