// @ts-check
// Starts a web-engine program (ours or the bare window) from outside, as a reader would, with a
// home of its own and a DevTools port, and reaches its page over the DevTools protocol. The
// moment of the start is noted on the wall clock, which the page's performance.timeOrigin shares.
import { spawn } from 'node:child_process';
import { createServer } from 'node:net';
import { performance } from 'node:perf_hooks';
import puppeteer from 'puppeteer-core';
import { processTree } from './processes.mjs';

/** @typedef {import('puppeteer-core').Page} Page */

const QUIT_TIMEOUT_MS = 15_000;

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

/** @returns {Promise<number>} a TCP port of the loopback that was free a moment ago */
function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const address = server.address();
      server.close(() => resolve(typeof address === 'object' && address ? address.port : 0));
    });
  });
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

  /** @type {import('puppeteer-core').Browser | undefined} */
  let browser;

  /** The first page whose address starts with `origin`, once DevTools answers. @param {string} origin @returns {Promise<Page>} */
  const page = async (origin, timeoutMs = 30_000) => {
    const browserURL = `http://127.0.0.1:${port}`;
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      if (!alive) throw new Error(`${binary} ended before its DevTools answered:\n${log}`);
      if (Date.now() > deadline) throw new Error(`no DevTools at ${browserURL}:\n${log}`);
      const up = await fetch(`${browserURL}/json/version`, { signal: AbortSignal.timeout(1_000) }).then(
        (response) => response.ok,
        () => false,
      );
      if (up) break;
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    browser = await puppeteer.connect({ browserURL, defaultViewport: null });
    const target = await browser.waitForTarget((candidate) => candidate.type() === 'page' && candidate.url().startsWith(origin), {
      timeout: Math.max(deadline - Date.now(), 1),
    });
    const found = await target.page();
    if (!found) throw new Error(`the target ${target.url()} has no page`);
    return found;
  };

  /** SIGTERM, the clean quit; its group is killed after a timeout and once it is gone. */
  const stop = async () => {
    await browser?.disconnect().catch(() => {});
    if (alive) {
      process.kill(pid, 'SIGTERM');
      await Promise.race([exited, new Promise((resolve) => setTimeout(resolve, QUIT_TIMEOUT_MS))]);
    }
    killGroup(pid);
    running.delete(pid);
  };

  return { pid, startedAt, page, tree: () => processTree(pid), log: () => log, stop };
}
