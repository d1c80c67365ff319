// @ts-check
// Runs the benchmarks of bench/ (all, or those named), each as its own process that writes its
// rows to the file named by BENCH_ROWS, and prints one table of every figure against its baseline;
// bench/RESULTS.md keeps the last table with the machine it ran on. `./tobrenn bench` builds first.
//
//   node bench/run.mjs [names...]
import { execFileSync, spawn } from 'node:child_process';
import { createWriteStream, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { buildDir, programBinary, repoRoot } from './lib/paths.mjs';

/** @typedef {import('./lib/figures.mjs').Row} Row */

const benchDir = path.join(repoRoot, 'bench');

/** Each bench folder's entry: run.mjs under node, or run.sh under bash. */
function benches() {
  /** @type {Map<string, string[]>} */
  const found = new Map();
  for (const name of readdirSync(benchDir).sort()) {
    if (existsSync(path.join(benchDir, name, 'run.mjs'))) found.set(name, [process.execPath, path.join(benchDir, name, 'run.mjs')]);
    else if (existsSync(path.join(benchDir, name, 'run.sh'))) found.set(name, ['bash', path.join(benchDir, name, 'run.sh')]);
  }
  return found;
}

/**
 * One bench, its output passed through and kept in its log; its rows, or one row that says it failed.
 * @param {string} name @param {string[]} command @param {string} logFile
 * @returns {Promise<Row[]>}
 */
async function runBench(name, command, logFile) {
  const work = mkdtempSync(path.join(os.tmpdir(), `tobrenn-bench-${name}-`));
  const rowsFile = path.join(work, 'rows.json');
  const log = createWriteStream(logFile);
  try {
    const child = spawn(command[0], command.slice(1), {
      cwd: repoRoot,
      env: { ...process.env, BENCH_ROWS: rowsFile, TOBRENN_BUILD: buildDir, TOBRENN_BIN: programBinary },
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    for (const stream of [child.stdout, child.stderr]) {
      stream.on('data', (chunk) => {
        process.stdout.write(chunk);
        log.write(chunk);
      });
    }
    /** @type {number | null} */
    const code = await new Promise((resolve) => child.once('close', (status) => resolve(status)));
    const failed = (/** @type {string} */ why) => [
      { bench: name, figure: `failed: ${why}`, unit: '', ours: NaN, baseline: null, baselineName: null, limit: null, goal: null, met: false, note: logFile },
    ];
    if (code !== 0) return failed(`exit status ${code}, see its log`);
    if (!existsSync(rowsFile)) return failed('it wrote no rows');
    const rows = JSON.parse(readFileSync(rowsFile, 'utf8'));
    return Array.isArray(rows) && rows.length > 0 ? rows : failed('it wrote no rows');
  } finally {
    log.end();
    rmSync(work, { recursive: true, force: true });
  }
}

/** @param {number | null} value */
function number(value) {
  if (value === null || !Number.isFinite(value)) return '—';
  const digits = Math.abs(value) >= 100 ? 0 : Math.abs(value) >= 10 ? 1 : 2;
  return value.toFixed(digits);
}

/** @param {Row} row */
function cells(row) {
  const ratio = row.baseline ? row.ours / row.baseline : null;
  const unit = row.unit ? ` ${row.unit}` : '';
  return {
    bench: row.bench,
    figure: row.figure,
    ours: Number.isFinite(row.ours) ? `${number(row.ours)}${unit}` : '—',
    baseline: row.baseline === null ? '—' : `${number(row.baseline)}${unit}${row.baselineName ? ` (${row.baselineName})` : ''}`,
    ratio: ratio === null ? '—' : number(ratio),
    goal: row.goal === null ? '—' : `${row.goal}${row.limit === null ? '' : `: ≤ ${number(row.limit)}${unit}`}`,
    met: row.met === null ? '—' : row.met ? 'met' : 'NOT met',
  };
}

const COLUMNS = /** @type {const} */ (['bench', 'figure', 'ours', 'baseline', 'ratio', 'goal', 'met']);

/** @param {Row[]} rows */
function textTable(rows) {
  const lines = [Object.fromEntries(COLUMNS.map((column) => [column, column])), ...rows.map(cells)];
  const widths = COLUMNS.map((column) => Math.max(...lines.map((line) => line[column].length)));
  return lines.map((line) => COLUMNS.map((column, i) => line[column].padEnd(widths[i])).join('  ').trimEnd()).join('\n');
}

/** @param {Row[]} rows */
function markdownTable(rows) {
  const escape = (/** @type {string} */ text) => text.replaceAll('|', '\\|');
  return [
    `| ${COLUMNS.join(' | ')} |`,
    `|${COLUMNS.map(() => '---').join('|')}|`,
    ...rows.map((row) => `| ${COLUMNS.map((column) => escape(cells(row)[column])).join(' | ')} |`),
  ].join('\n');
}

/** @param {string} command @param {string[]} args */
function output(command, args) {
  try {
    return execFileSync(command, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).trim();
  } catch {
    return '';
  }
}

/** What the figures depend on: the processor, memory, system and the libraries' versions. */
function machine() {
  const cpu = /^model name\s*:\s*(.+)$/m.exec(readFileSync('/proc/cpuinfo', 'utf8'))?.[1] ?? os.cpus()[0]?.model ?? 'unknown';
  const system = /^PRETTY_NAME="?([^"\n]+)"?$/m.exec(readFileSync('/etc/os-release', 'utf8'))?.[1] ?? os.type();
  const engine = output('dpkg-query', ['-L', 'libqt6webenginecore6']).split('\n').find((file) => /libQt6WebEngineCore\.so\.6\.\d/.test(file));
  const chromium = engine ? output('grep', ['-a', '-m1', '-o', '[0-9]\\{2,3\\}\\.0\\.[0-9]\\{4\\}\\.[0-9]\\+', engine]).split('\n')[0] : '';
  const cache = path.join(buildDir, 'CMakeCache.txt');
  const buildType = existsSync(cache) ? /^CMAKE_BUILD_TYPE:\w+=(.*)$/m.exec(readFileSync(cache, 'utf8'))?.[1] : undefined;
  return [
    `${os.cpus().length} × ${cpu}`,
    `${(os.totalmem() / 2 ** 30).toFixed(1)} GiB of memory`,
    `${system} (Linux ${os.release()})`,
    `Qt ${output('dpkg-query', ['-W', '-f=${Version}', 'libqt6webenginecore6']).replace(/[-+].*$/, '') || 'unknown'}` +
      ` (Chromium ${chromium || 'unknown'})`,
    `SQLite ${output('sqlite3', ['--version']).split(' ')[0] || 'unknown'}`,
    `Node ${process.versions.node}`,
    `build ${buildType ?? 'unknown'}`,
  ].join(', ');
}

async function main() {
  const known = benches();
  const asked = process.argv.slice(2);
  const unknown = asked.filter((name) => !known.has(name));
  if (unknown.length > 0) {
    console.error(`no such bench: ${unknown.join(', ')}; there are ${[...known.keys()].join(', ')}`);
    process.exit(2);
  }
  const names = asked.length > 0 ? asked : [...known.keys()];
  const logs = path.join(buildDir, 'bench-logs');
  mkdirSync(logs, { recursive: true });
  const loadBefore = os.loadavg()[0];
  const started = new Date();

  /** @type {Row[]} */
  const rows = [];
  for (const name of names) {
    console.log(`\n==> bench ${name}`);
    rows.push(...(await runBench(name, /** @type {string[]} */ (known.get(name)), path.join(logs, `${name}.log`))));
  }
  const loadAfter = os.loadavg()[0];

  const table = textTable(rows);
  console.log(`\n${table}`);
  const missed = rows.filter((row) => row.met === false);
  console.log(missed.length === 0 ? '\nevery goal met' : `\n${missed.length} of ${rows.length} figures miss their goal or failed`);

  const shared = Math.max(loadBefore, loadAfter) > 1
    ? ` The machine was shared with other work (load average ${loadBefore.toFixed(1)} at the start, ${loadAfter.toFixed(1)} at the end), so single runs vary.`
    : '';
  // What is written by hand, from its "## Notes" heading on, stays.
  const resultsFile = path.join(benchDir, 'RESULTS.md');
  const previous = existsSync(resultsFile) ? readFileSync(resultsFile, 'utf8') : '';
  const notes = previous.includes('\n## Notes') ? previous.slice(previous.indexOf('\n## Notes') + 1) : '';
  writeFileSync(
    resultsFile,
    [
      '# Benchmarks: the last table',
      '',
      'Written by `./tobrenn bench` (`bench/run.mjs`); each bench keeps its detail in its own',
      '`RESULTS.md`. "ours" and "baseline" are medians of runs measured in the same run of the bench,',
      'the ratio is ours ÷ baseline, and a goal is met when ours is at most its limit.',
      '',
      `${started.toISOString().slice(0, 16).replace('T', ' ')} UTC, benches ${names.join(', ')}.${shared}`,
      '',
      `Machine: ${machine()}.`,
      '',
      markdownTable(rows),
      '',
      notes,
    ].join('\n'),
  );
  process.exit(missed.length === 0 ? 0 : 1);
}

await main();
