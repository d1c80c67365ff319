// @ts-check
// Starts a web-engine program (ours or the bare window) from outside, as a reader would, with a
// home of its own and a DevTools port, and evaluates in its page over the DevTools protocol. The
// moment of the start is noted on the wall clock, which the page's performance.timeOrigin shares.
import { spawn } from 'node:child_process';
import { freePort } from '../../e2e/harness.mjs';
import { performance } from 'node:perf_hooks';
import { evaluate, findPage } from './devtools.mjs';
import { processTree } from './processes.mjs';

const QUIT_TIMEOUT_MS = 15_000;
const NOT_YET = 'the page has not loaded yet';

/** Programs still running: ended, with their helpers, if the bench stops early. */
const running = new Set();
process.once('exit', () => {
  for (const pid of running) killGroup(pid);
});

/** @param {number} pid */
function killGroup(pid) {
  try {
    process.kill(-pid, 'SIGKILL');
  } catch {
    // already gone
  }
}

/** Now, in ms since the epoch, as finely as the page's clock. */
export const wallClock = () => performance.timeOrigin + performance.now();

/**
 * @param {{ binary: string, home: string, display: string, args?: string[], env?: Record<string, string> }} options
 */
export async function startProgram({ binary, home, display, args = [], env = {} }) {
  const port = await freePort();
  /** @type {NodeJS.ProcessEnv} */
  const environment = { ...process.env, ...env, HOME: home, DISPLAY: display, QTWEBENGINE_REMOTE_DEBUGGING: String(port) };
  // Everything the program keeps lands under its HOME.
  for (const name of ['XDG_DATA_HOME', 'XDG_CONFIG_HOME', 'XDG_CACHE_HOME']) delete environment[name];
  const startedAt = wallClock();
  // Its own process group, so that its helpers end with it.
  const child = spawn(binary, args, { env: environment, cwd: home, detached: true, stdio: ['ignore', 'pipe', 'pipe'] });
  const pid = child.pid;
  if (pid === undefined) throw new Error(`${binary} did not start`);
  running.add(pid);
  let log = '';
  child.stdout?.setEncoding('utf8').on('data', (chunk) => (log += chunk));
  child.stderr?.setEncoding('utf8').on('data', (chunk) => (log += chunk));
  const exited = new Promise((resolve) => child.once('exit', resolve));
  let alive = true;
  void exited.then(() => (alive = false));

  /**
   * Runs `fn(arg)` in the first page at `origin` and gives its value, with nothing else done to
   * the page over DevTools (see devtools.mjs).
   * @template T, A
   * @param {string} origin @param {(arg: A) => T | Promise<T>} fn @param {A} arg
   * @returns {Promise<T>}
   */
  const evaluateIn = async (origin, fn, arg, timeoutMs = 30_000) => {
    const deadline = Date.now() + timeoutMs;
    const address = await findPage(port, origin, { deadline, stillRunning: () => alive });
    // The target shows before its document does: until then it holds an empty one, which goes.
    const expression = `location.href.startsWith(${JSON.stringify(origin)}) ? (${fn})(${JSON.stringify(arg)}) : ${JSON.stringify(NOT_YET)}`;
    for (;;) {
      const value = await evaluate(address, expression, Math.max(deadline - Date.now(), 1)).catch((error) => {
        if (/context was destroyed|Cannot find context/.test(String(error))) return NOT_YET;
        throw error;
      });
      if (value !== NOT_YET) return /** @type {T} */ (value);
      if (Date.now() > deadline) throw new Error(`the page at ${origin} did not load`);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  };

  /** SIGTERM, the clean quit; its group is killed after a timeout and once it is gone. */
  const stop = async () => {
    if (alive) {
      process.kill(pid, 'SIGTERM');
      await Promise.race([exited, new Promise((resolve) => setTimeout(resolve, QUIT_TIMEOUT_MS))]);
    }
    killGroup(pid);
    running.delete(pid);
  };

  return { pid, port, startedAt, evaluateIn, tree: () => processTree(pid), log: () => log, stop };
}
