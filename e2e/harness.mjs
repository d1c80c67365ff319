// @ts-check
// Drives the real program under Xvfb over the DevTools protocol. Every wait is bounded and every
// process started here is ended, also when a test fails or the test run is interrupted.
import { execFile, spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import { constants as fsConstants, readFileSync } from 'node:fs';
import { access, mkdir, mkdtemp, readdir, readFile, readlink, realpath, rm } from 'node:fs/promises';
import { createServer } from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import puppeteer from 'puppeteer-core';

/** @typedef {import('puppeteer-core').Page} Page */
/** @typedef {import('puppeteer-core').Browser} Browser */
/** @typedef {import('node:child_process').ChildProcess} ChildProcess */
/** @typedef {{ code: number | null, signal: NodeJS.Signals | null, forced: boolean }} ExitStatus */

const repoRoot = fileURLToPath(new URL('..', import.meta.url));
const screenshotDir = fileURLToPath(new URL('./screenshots/', import.meta.url));

export const appBinary = process.env.TOBRENN_BIN ?? path.join(repoRoot, 'build', 'prophet-tobrenn');
export const APP_ORIGIN = 'tobrenn://app/';

const LAUNCH_TIMEOUT_MS = 30_000;
const QUIT_TIMEOUT_MS = 15_000;
const INVOKE_TIMEOUT_MS = 15_000;
const SELECTOR_TIMEOUT_MS = 10_000;

/** A command that the host answered with a rejection; `reason` is the host's text. */
export class HostRejection extends Error {
  /** @param {string} command @param {string} reason */
  constructor(command, reason) {
    super(`${command} was rejected: ${reason}`);
    this.name = 'HostRejection';
    this.command = command;
    this.reason = reason;
  }
}


/** Processes still running, with whether they lead their own process group. */
const running = new Map();
/** Process groups of programs that a program of ours started again (`process|restart`). */
const restartedGroups = new Set();

function killLeftovers() {
  for (const [child, ownGroup] of running) signalProcess(child, 'SIGKILL', ownGroup);
  running.clear();
  for (const group of restartedGroups) signalGroup(group, 'SIGKILL');
  restartedGroups.clear();
}

// The test runner ends a file that overruns with a signal; our children must not outlive it.
process.once('exit', killLeftovers);
for (const signal of /** @type {const} */ (['SIGINT', 'SIGTERM'])) {
  process.once(signal, () => {
    killLeftovers();
    process.exit(128 + os.constants.signals[signal]);
  });
}

/** @param {ChildProcess} child @param {NodeJS.Signals} signal @param {boolean} wholeGroup */
function signalProcess(child, signal, wholeGroup) {
  if (child.pid === undefined) return;
  try {
    process.kill(wholeGroup ? -child.pid : child.pid, signal);
  } catch {
    // already gone
  }
}

/** @param {number} group @param {NodeJS.Signals} signal */
function signalGroup(group, signal) {
  try {
    process.kill(-group, signal);
  } catch {
    // already gone
  }
}

/** @param {ChildProcess} child @returns {Promise<ExitStatus>} */
function exitOf(child) {
  if (child.exitCode !== null || child.signalCode !== null) {
    return Promise.resolve({ code: child.exitCode, signal: child.signalCode, forced: false });
  }
  return new Promise((resolve) => {
    child.once('exit', (code, signal) => resolve({ code, signal, forced: false }));
  });
}

/**
 * Sends `signal`, waits up to `graceMs` for the exit, then kills. For a group leader the rest of
 * its group (the web engine's helper processes) is killed once the leader is gone.
 * @param {ChildProcess} child
 * @param {{ signal: NodeJS.Signals, graceMs: number, group: boolean }} how
 * @returns {Promise<ExitStatus>}
 */
async function stopProcess(child, { signal, graceMs, group }) {
  const exited = exitOf(child);
  signalProcess(child, signal, false);
  let status = await withTimeout(exited, graceMs, '').catch(() => null);
  if (!status) {
    signalProcess(child, 'SIGKILL', group);
    status = { ...(await exited), forced: true };
  }
  if (group) signalProcess(child, 'SIGKILL', true);
  running.delete(child);
  return status;
}


/**
 * @template T
 * @param {Promise<T>} promise @param {number} ms @param {string} what
 * @returns {Promise<T>}
 */
function withTimeout(promise, ms, what) {
  /** @type {NodeJS.Timeout | undefined} */
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`timed out after ${ms} ms waiting for ${what}`)), ms);
  });
  return /** @type {Promise<T>} */ (Promise.race([promise, timeout])).finally(() => clearTimeout(timer));
}

/** @param {number} ms */
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** @returns {Promise<number>} a TCP port that was free a moment ago on the loopback */
export function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const address = server.address();
      const port = typeof address === 'object' && address ? address.port : 0;
      server.close(() => resolve(port));
    });
  });
}

/** @param {string} text @param {number} lines */
function tail(text, lines) {
  return text.split('\n').slice(-lines).join('\n');
}


/**
 * The screen on which the program's window, nine tenths of it, is `width` by `height` pixels.
 * @param {{ width: number, height: number }} window
 */
export function screenForWindow({ width, height }) {
  const side = (/** @type {number} */ length) => {
    const screen = Math.ceil(length / 0.9);
    if (Math.trunc(screen * 0.9) !== length) throw new Error(`no screen gives a window ${length} pixels wide or high`);
    return screen;
  };
  return { width: side(width), height: side(height) };
}

/**
 * The program's window takes nine tenths of the screen and no less: a small screen makes a
 * narrow window.
 * @param {{ width?: number, height?: number }} [screen]
 * @returns {Promise<{ display: string, stop: () => Promise<ExitStatus> }>}
 */
export async function startXvfb({ width = 1920, height = 1080 } = {}) {
  // Xvfb picks a free display itself and writes its number to fd 3.
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', `${width}x${height}x24`, '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
  });
  running.set(xvfb, false);
  let errors = '';
  xvfb.stderr?.setEncoding('utf8').on('data', (chunk) => (errors += chunk));

  const displayNumber = new Promise((resolve, reject) => {
    let written = '';
    const fd3 = /** @type {import('node:stream').Readable} */ (xvfb.stdio[3]);
    fd3.setEncoding('utf8').on('data', (chunk) => {
      written += chunk;
      if (written.includes('\n')) resolve(written.trim());
    });
    xvfb.once('error', reject);
    xvfb.once('exit', (code) => reject(new Error(`Xvfb exited (${code}) before starting:\n${errors}`)));
  });
  try {
    const number = await withTimeout(displayNumber, 10_000, 'Xvfb to report its display');
    return {
      display: `:${number}`,
      stop: () => stopProcess(xvfb, { signal: 'SIGTERM', graceMs: 5_000, group: false }),
    };
  } catch (error) {
    await stopProcess(xvfb, { signal: 'SIGKILL', graceMs: 1_000, group: false });
    throw error;
  }
}


/**
 * @typedef {object} App
 * @property {Page} page the main window's page
 * @property {Browser} browser
 * @property {string} home the HOME the program runs with
 * @property {<T = unknown>(command: string, args?: Record<string, unknown>, options?: { timeoutMs?: number }) => Promise<T>} invoke
 *   calls window.__HOST__.invoke in the page; a rejection throws a HostRejection
 * @property {() => string} stdout what the program wrote to standard output so far
 * @property {() => string} log standard output and standard error, interleaved
 * @property {(title: string) => void} printLog writes the log to stderr, for a failed test
 * @property {() => Promise<App>} restarted after the page asked `process|restart`: waits for this
 *   program to quit, then for the one it started (same HOME, same DevTools port), and answers it;
 *   its output goes on in this program's log
 * @property {() => Promise<ExitStatus>} stop SIGTERM, wait for the clean quit, kill after a timeout
 * @property {() => Promise<ExitStatus>} kill SIGKILL to the program and its process group at once,
 *   as a crash or a power cut would end it: nothing is torn down, nothing flushed
 */

/**
 * Starts the program with a fresh HOME, removed again by stop(), or with the given one, to see
 * what a previous run kept; waits for its main window to show the page with the host bridge.
 * `binary` is another build of the program, an installed one for instance.
 * @param {{ home?: string, args?: string[], env?: Record<string, string>, display?: string, timeoutMs?: number, binary?: string }} [options]
 * @returns {Promise<App>}
 */
export async function launchApp({ home, args = [], env: extraEnv = {}, display = process.env.DISPLAY, timeoutMs = LAUNCH_TIMEOUT_MS, binary = appBinary } = {}) {
  if (!display) throw new Error('launchApp needs an X display: call startXvfb() first');
  await access(binary, fsConstants.X_OK).catch(() => {
    throw new Error(`no program at ${binary}: build it first, or set TOBRENN_BIN`);
  });
  const appHome = home ?? (await mkdtemp(path.join(os.tmpdir(), 'tobrenn-e2e-')));
  const port = await freePort();

  // Xvfb has no GPU: through OpenGL, Mesa's llvmpipe would rasterise every frame of the window on
  // the CPU, which took half the tests' CPU time. Qt Quick's software renderer shows the same
  // frames of the web engine for a fraction of it (QT_QUICK_BACKEND=opengl restores the GL path).
  /** @type {NodeJS.ProcessEnv} */
  const env = { QT_QUICK_BACKEND: 'software', ...process.env, ...extraEnv, HOME: appHome, DISPLAY: display, QTWEBENGINE_REMOTE_DEBUGGING: String(port) };
  // Everything the program keeps must land under HOME.
  for (const name of ['XDG_DATA_HOME', 'XDG_CONFIG_HOME', 'XDG_CACHE_HOME']) delete env[name];

  // Its own process group, so that the web engine's helpers can be reaped with it.
  const child = spawn(binary, args, { env, cwd: appHome, detached: true, stdio: ['ignore', 'pipe', 'pipe'] });
  running.set(child, true);
  const output = { stdout: '', log: '' };
  child.stdout?.setEncoding('utf8').on('data', (chunk) => {
    output.stdout += chunk;
    output.log += chunk;
  });
  child.stderr?.setEncoding('utf8').on('data', (chunk) => (output.log += chunk));
  /** @type {Error | undefined} */
  let spawnError;
  child.once('error', (error) => (spawnError = error));

  const exitDescription = () =>
    child.exitCode !== null || child.signalCode !== null
      ? `exited (code ${child.exitCode}, signal ${child.signalCode})`
      : spawnError
        ? `failed to start: ${spawnError.message}`
        : 'running';
  const stopChild = () => stopProcess(child, { signal: 'SIGTERM', graceMs: QUIT_TIMEOUT_MS, group: true });
  const killChild = () => stopProcess(child, { signal: 'SIGKILL', graceMs: QUIT_TIMEOUT_MS, group: true });
  // The restart ends the program by itself; its helpers end with it.
  const waitForQuit = async () => {
    await withTimeout(exitOf(child), QUIT_TIMEOUT_MS, 'the program to quit');
    running.delete(child);
  };
  const removeHome = async () => {
    if (!home) await rm(appHome, { recursive: true, force: true });
  };
  return attach({ port, home: appHome, binary, output, exitDescription, stopProgram: stopChild, killProgram: killChild, waitForQuit, removeHome, timeoutMs });
}

/**
 * The page of a running program, reached over its DevTools port, with the App around it.
 * @param {{
 *   port: number, home: string, binary: string, output: { stdout: string, log: string },
 *   exitDescription: () => string, stopProgram: () => Promise<ExitStatus>, killProgram: () => Promise<ExitStatus>,
 *   waitForQuit: () => Promise<void>, removeHome: () => Promise<void>, timeoutMs: number,
 * }} program
 * @returns {Promise<App>}
 */
async function attach(program) {
  const { port, home, output, exitDescription, timeoutMs } = program;
  const printLog = (/** @type {string} */ title) => {
    process.stderr.write(`\n----- program log (${title}; ${exitDescription()}) -----\n${output.log}\n----- end of log -----\n`);
  };

  /** @type {Browser | undefined} */
  let browser;
  /** @type {Promise<ExitStatus> | undefined} */
  let stopping;
  /** @param {() => Promise<ExitStatus>} end */
  const endWith = (end) => {
    stopping ??= (async () => {
      await browser?.disconnect().catch(() => {});
      const status = await end();
      await program.removeHome();
      return status;
    })();
    return stopping;
  };
  const stop = () => endWith(program.stopProgram);
  const kill = () => endWith(program.killProgram);

  const deadline = Date.now() + timeoutMs;
  const remaining = () => Math.max(deadline - Date.now(), 1);
  try {
    const browserURL = `http://127.0.0.1:${port}`;
    await waitForDevTools(browserURL, deadline, () => exitDescription() !== 'running');
    browser = await withTimeout(
      puppeteer.connect({ browserURL, defaultViewport: null, protocolTimeout: INVOKE_TIMEOUT_MS * 2 }),
      remaining(),
      'the DevTools connection',
    );
    const target = await browser.waitForTarget(
      (candidate) => candidate.type() === 'page' && candidate.url().startsWith(APP_ORIGIN),
      { timeout: remaining() },
    );
    const page = await target.page();
    if (!page) throw new Error(`the target ${target.url()} has no page`);
    await page.waitForFunction(
      () => document.readyState !== 'loading' && typeof (/** @type {any} */ (window).__HOST__?.invoke) === 'function',
      { timeout: remaining(), polling: 100 },
    );

    /** @type {App['invoke']} */
    const invoke = async (command, commandArgs = {}, { timeoutMs: invokeTimeoutMs = INVOKE_TIMEOUT_MS } = {}) => {
      const outcome = await withTimeout(
        page.evaluate(
          async (name, values) => {
            try {
              return { ok: true, value: await /** @type {any} */ (window).__HOST__.invoke(name, values) };
            } catch (reason) {
              return { ok: false, reason: reason instanceof Error ? reason.message : String(reason) };
            }
          },
          command,
          commandArgs,
        ),
        invokeTimeoutMs,
        `the host's answer to ${command}`,
      );
      if (!outcome.ok) throw new HostRejection(command, String(outcome.reason));
      return outcome.value;
    };

    // The restarted program is no child of ours: it is found by its DevTools port and HOME, and
    // ended through its process group.
    const restarted = async () => {
      const previous = browser;
      browser = undefined;
      await previous?.disconnect().catch(() => {});
      await program.waitForQuit();
      const found = await withTimeout(findRestartedProgram(program), timeoutMs, 'the restarted program');
      restartedGroups.add(found.group);
      return attach({
        ...program,
        exitDescription: () => (isAlive(found.pid) ? 'running' : 'exited (a restarted program)'),
        stopProgram: () => stopRestarted(found),
        killProgram: async () => {
          signalGroup(found.group, 'SIGKILL');
          restartedGroups.delete(found.group);
          return { code: null, signal: 'SIGKILL', forced: true };
        },
        waitForQuit: async () => {
          const deadline = Date.now() + QUIT_TIMEOUT_MS;
          while (isAlive(found.pid)) {
            if (Date.now() > deadline) throw new Error(`the restarted program ${found.pid} did not quit`);
            await sleep(100);
          }
        },
      });
    };

    return { page, browser, home, invoke, stdout: () => output.stdout, log: () => output.log, printLog, restarted, stop, kill };
  } catch (error) {
    await stop();
    const reason = error instanceof Error ? error.message : String(error);
    throw new Error(`the program did not come up (${exitDescription()}): ${reason}\n--- last lines of its log ---\n${tail(output.log, 60)}`, {
      cause: error,
    });
  }
}

/**
 * The program a program of ours started again: the one whose executable is `binary` and whose
 * environment names the same HOME and DevTools port. The old program has quit by then.
 * @param {{ port: number, home: string, binary: string }} program
 * @returns {Promise<{ pid: number, group: number }>}
 */
async function findRestartedProgram({ port, home, binary }) {
  const executable = await realpath(binary);
  const wanted = [`HOME=${home}`, `QTWEBENGINE_REMOTE_DEBUGGING=${port}`];
  for (;;) {
    for (const entry of await readdir('/proc')) {
      if (!/^\d+$/.test(entry)) continue;
      const [exe, environment, stat] = await Promise.all([
        readlink(`/proc/${entry}/exe`).catch(() => ''),
        readFile(`/proc/${entry}/environ`, 'utf8').catch(() => ''),
        readFile(`/proc/${entry}/stat`, 'utf8').catch(() => ''),
      ]);
      const variables = environment.split('\0');
      if (exe !== executable || !wanted.every((variable) => variables.includes(variable))) continue;
      // The fields after the command's closing parenthesis: state, parent, process group.
      const [state, , group] = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      if (state !== 'Z') return { pid: Number(entry), group: Number(group) };
    }
    await sleep(100);
  }
}

/** Whether a process that is not our child still runs (a zombie does not). @param {number} pid */
function isAlive(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    return stat.slice(stat.lastIndexOf(')') + 2, stat.lastIndexOf(')') + 3) !== 'Z';
  } catch {
    return false;
  }
}

/**
 * SIGTERM, wait for the clean quit, then kill its whole process group.
 * @param {{ pid: number, group: number }} program @returns {Promise<ExitStatus>}
 */
async function stopRestarted({ pid, group }) {
  try {
    process.kill(pid, 'SIGTERM');
  } catch {
    // already gone
  }
  const deadline = Date.now() + QUIT_TIMEOUT_MS;
  while (isAlive(pid) && Date.now() < deadline) await sleep(100);
  const forced = isAlive(pid);
  signalGroup(group, 'SIGKILL');
  restartedGroups.delete(group);
  return { code: null, signal: null, forced };
}

/**
 * @param {string} browserURL @param {number} deadline @param {() => boolean} hasExited
 */
async function waitForDevTools(browserURL, deadline, hasExited) {
  while (Date.now() < deadline) {
    if (hasExited()) throw new Error('the program ended before its DevTools endpoint answered');
    const answered = await fetch(`${browserURL}/json/version`, { signal: AbortSignal.timeout(1_000) })
      .then((response) => response.ok)
      .catch(() => false);
    if (answered) return;
    await sleep(200);
  }
  throw new Error(`no DevTools endpoint at ${browserURL}`);
}


/**
 * @typedef {object} ContentServer
 * @property {string} api the content API, for `--content-api`
 * @property {string} updateEndpoint the update endpoint, for `--update-endpoint`
 * @property {string} content the content folder it serves, read again at each request
 * @property {string} media the base of the sample media ("http://127.0.0.1:<port>/media"), the
 *   one the shipped databases and the generated ones name
 * @property {(relativePath: string, pace: { chunk?: number, delayMs: number }) => Promise<void>} paceMedia
 *   sends that media file (a path below `media`) in pieces of `chunk` bytes, `delayMs` apart, from
 *   the next request on; a delay of 0 restores the normal pace
 * @property {(relativePath: string, fault: Fault | null) => Promise<void>} filesFault
 *   from the next request on, the signed address of that file of the content folder
 *   (`fr/zefira_fr.db`) answers with the fault's knobs (`tools/content-server/README.md`): for
 *   example its whole length announced but `chunk` bytes sent at a time, `delayMs` apart, and
 *   the connection closed after `cutAfter` bytes; `null` restores it
 * @property {(relativePath: string, fault: Fault | null) => Promise<void>} mediaFault
 *   the same for a sample media file (a path below `media`, such as `audio/fr/12.mp3`)
 * @property {() => string[]} requests the requests answered so far, one `<method> <path> <status>`
 *   each, in order (query strings are never logged)
 * @property {(mebibytes: number) => string} longRecording the address of a recording of at least
 *   that many MiB (up to 4,096), made while it streams
 * @property {() => Promise<void>} stop ends the server, waits until it has exited (its ports are
 *   free again) and removes the content; calling it again does nothing
 */

/**
 * The content server's fault knobs, each optional: pieces of `chunk` bytes `delayMs` apart, the
 * connection closed after `cutAfter` bytes or left silent after `stallAfter`, an answer of
 * `status`, an HTML page (`body: 'html'`), no length (`length: 'omit'`), a redirect to itself
 * (`redirect: 'loop'`), ranges ignored (`ranges: 'ignore'`).
 * @typedef {{ chunk?: number, delayMs?: number, cutAfter?: number, stallAfter?: number, status?: number,
 *   body?: 'html', length?: 'omit', redirect?: 'loop', ranges?: 'ignore' }} Fault
 */

/** The query of a fault, in the server's own names. @param {Fault} fault */
function faultQuery(fault) {
  const names = { delayMs: 'delay_ms', cutAfter: 'cut_after', stallAfter: 'stall_after' };
  return new URLSearchParams(
    Object.entries(fault)
      .filter(([, value]) => value !== undefined)
      .map(([key, value]) => [/** @type {Record<string, string>} */ (names)[key] ?? key, String(value)]),
  );
}

/** @type {Promise<void> | undefined} */
let mediaPortHeld;

/**
 * Only one content server of a build can hold the sample media's port, and the test files may run
 * two at a time: the first server of a test file takes the port's lock, and the file keeps it
 * until its process ends, so that its servers come and go on the port as they would alone. A
 * server of another file waits meanwhile. The lock is a socket in the system's abstract
 * namespace, named after the build folder, which goes with the process that holds it.
 */
function holdMediaPort() {
  const build = path.dirname(appBinary);
  const name = `\0tobrenn-e2e-media-port-${createHash('sha256').update(build).digest('hex').slice(0, 16)}`;
  mediaPortHeld ??= (async () => {
    for (;;) {
      const taken = await new Promise((resolve, reject) => {
        const lock = createServer();
        lock.once('error', (error) => (/** @type {NodeJS.ErrnoException} */ (error).code === 'EADDRINUSE' ? resolve(false) : reject(error)));
        lock.listen(name, () => resolve(true));
        lock.unref();
      });
      if (taken) return;
      await sleep(200);
    }
  })();
  return mediaPortHeld;
}

/**
 * Writes the content of `languages` (locale codes), which do not ship, with the common database,
 * and serves it on the loopback as the content API does: the program downloads a language when
 * it is first opened. The same server serves the sample media at the fixed port that every
 * database of this build names, so recordings and documents of the shipped languages play too;
 * `serveContent([])` serves the media and the common database alone. The generator and the server
 * are found beside the program. A server of another test file running at the same time is waited
 * for (`holdMediaPort`); the start fails with the server's own words when a server that no test
 * started holds the media port. With `updates`, a folder holding `manifest.json`, the
 * packages and their `.minisig` files, the server answers the update endpoints from it too (see
 * `updateEndpoint`).
 * @param {string[]} languages
 * @param {{ updates?: string }} [options]
 * @returns {Promise<ContentServer>}
 */
export async function serveContent(languages, { updates } = {}) {
  await holdMediaPort();
  const build = path.dirname(appBinary);
  const content = await mkdtemp(path.join(os.tmpdir(), 'tobrenn-content-'));
  const generate = ['--out', content, ...languages.flatMap((code) => ['--lang', code]), '--common'];
  await promisify(execFile)(path.join(build, 'tools/contentgen/contentgen'), generate).catch(async (error) => {
    await rm(content, { recursive: true, force: true });
    throw error;
  });
  const serverArgs = ['--content', content, ...(updates ? ['--updates', updates] : [])];
  const server = spawn(path.join(build, 'content-server'), serverArgs, { stdio: ['ignore', 'pipe', 'pipe'] });
  running.set(server, false);
  const exited = exitOf(server);
  let errors = '';
  // What it wrote: where it listens, then one line per request.
  let log = '';
  server.stderr?.setEncoding('utf8').on('data', (chunk) => {
    errors += chunk;
    process.stderr.write(chunk);
  });
  /** @type {Promise<void> | undefined} */
  let stopping;
  const stop = () => {
    stopping ??= (async () => {
      await stopProcess(server, { signal: 'SIGTERM', graceMs: 5_000, group: false });
      await exited;
      await rm(content, { recursive: true, force: true });
    })();
    return stopping;
  };
  try {
    const { api, media } = await withTimeout(
      new Promise((resolve, reject) => {
        server.stdout?.setEncoding('utf8').on('data', (chunk) => {
          log += chunk;
          const base = /^listening on (\S+)$/m.exec(log)?.[1];
          const media = /^media on (\S+)$/m.exec(log)?.[1];
          if (base && media) resolve({ api: base, media });
        });
        server.once('exit', (code) =>
          reject(new Error(`the content server ended (${code}) before listening: ${errors.trim() || 'it said nothing'}`)),
        );
      }),
      LAUNCH_TIMEOUT_MS,
      'the content server to say where it listens',
    );
    const longRecording = (/** @type {number} */ mebibytes) => `${media}/large/${mebibytes}.mp3`;
    /** @param {'files-fault' | 'media-pace'} route @param {string} relativePath @param {Fault | null} fault */
    const setFault = async (route, relativePath, fault) => {
      const query = fault ? `?${faultQuery(fault)}` : '';
      const answer = await fetch(`${api}/test/${route}/${relativePath}${query}`, { method: fault ? 'PUT' : 'DELETE' });
      if (answer.status !== 204) throw new Error(`no fault for ${relativePath}: ${answer.status} ${await answer.text()}`);
    };
    /** @type {ContentServer['filesFault']} */
    const filesFault = (relativePath, fault) => setFault('files-fault', relativePath, fault);
    /** @type {ContentServer['mediaFault']} */
    const mediaFault = (relativePath, fault) => setFault('media-pace', relativePath, fault);
    /** @type {ContentServer['paceMedia']} */
    const paceMedia = (relativePath, { chunk, delayMs }) => setFault('media-pace', relativePath, { chunk, delayMs });
    const requests = () => log.split('\n').filter((line) => /^[A-Z]+ \S+ \d{3}$/.test(line));
    const updateEndpoint = `${api}/update/prophet-tobrenn/prophet-tobrenn/{{target}}-{{arch}}/{{current_version}}`;
    return { api: `${api}/api`, updateEndpoint, content, media, paceMedia, filesFault, mediaFault, requests, longRecording, stop };
  } catch (error) {
    await stop();
    throw error;
  }
}

/** Waits until the page's address has the path `pathname`. @param {Page} page @param {string} pathname */
export async function waitForPath(page, pathname, timeout = SELECTOR_TIMEOUT_MS) {
  await page.waitForFunction((expected) => location.pathname === expected, { timeout }, pathname);
}

/** @param {Page} page @param {string} selector @param {number} [timeout] */
export async function waitFor(page, selector, timeout = SELECTOR_TIMEOUT_MS) {
  const element = await page.waitForSelector(selector, { timeout });
  if (!element) throw new Error(`${selector} did not appear`);
  return element;
}

/** @param {Page} page @param {string} selector */
export async function click(page, selector) {
  await (await waitFor(page, selector)).click();
}

/** @param {Page} page @param {string} selector @param {string} text */
export async function type(page, selector, text) {
  await (await waitFor(page, selector)).type(text);
}

/** @param {Page} page @param {string} selector @returns {Promise<string>} */
export async function text(page, selector) {
  const element = await waitFor(page, selector);
  return element.evaluate((node) => node.textContent ?? '');
}

/**
 * Saves what the window shows as e2e/screenshots/<name>.png and returns the file's path.
 * @param {Page} page @param {string} name
 */
export async function screenshot(page, name) {
  await mkdir(screenshotDir, { recursive: true });
  const file = path.join(screenshotDir, `${name}.png`);
  await page.screenshot({ path: /** @type {`${string}.png`} */ (file), type: 'png' });
  return file;
}
