// @ts-check
// The program for the tests of one describe block: a virtual screen, the content server when the
// tests need languages that did not ship, the program itself; all ended after the block, with the
// program's log printed when a test failed.
import assert from 'node:assert/strict';
import { mkdtemp, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { after, afterEach, before } from 'node:test';
import { launchApp, serveContent, startXvfb } from './harness.mjs';
import { prepareUpdateRoad } from './release-package.mjs';

/** @typedef {import('./harness.mjs').App} App */
/** @typedef {import('./harness.mjs').ContentServer} ContentServer */

/**
 * Registers the hooks of the calling describe block; hooks the block registers afterwards run
 * after these.
 * @param {{
 *   screen?: { width: number, height: number },
 *   languages?: string[],
 *   args?: string[],
 *   env?: Record<string, string>,
 *   keepHome?: boolean,
 *   prepare?: (content: ContentServer) => Promise<void>,
 * }} [options] `languages` are served by the content server and the program pointed at it (`[]`
 *   serves the sample media and no language); `env` adds to the program's environment;
 *   `keepHome` keeps one HOME across restarts, so that what the program stored is there again;
 *   `prepare` runs once the content server is up and before the program starts
 * @returns {{ app: () => App, restart: () => Promise<App>, content: () => ContentServer }}
 */
export function runningProgram({ screen, languages, args = [], env = {}, keepHome = false, prepare } = {}) {
  /** @type {Awaited<ReturnType<typeof startXvfb>> | undefined} */
  let xvfb;
  /** @type {ContentServer | undefined} */
  let content;
  /** @type {string | undefined} */
  let home;
  /** @type {App | undefined} */
  let app;
  /** @type {string[]} */
  const failed = [];

  const start = async () => {
    assert.ok(xvfb, 'no virtual screen');
    const contentApi = content ? ['--content-api', content.api] : [];
    app = await launchApp({ display: xvfb.display, home, env, args: [...contentApi, ...args] });
    return app;
  };
  const stop = async () => {
    await app?.stop();
    if (failed.length > 0) app?.printLog(`failed: ${failed.join('; ')}`);
    failed.length = 0;
  };

  before(async () => {
    xvfb = await startXvfb(screen);
    if (keepHome) home = await mkdtemp(path.join(os.tmpdir(), 'tobrenn-home-'));
    if (languages) content = await serveContent(languages);
    if (content && prepare) await prepare(content);
    await start();
  });
  afterEach((t) => {
    if (!t.passed) failed.push(t.name);
  });
  after(async () => {
    await stop();
    await content?.stop();
    await xvfb?.stop();
    if (home) await rm(home, { recursive: true, force: true });
  });

  return {
    app: () => {
      assert.ok(app, 'the program is not running');
      return app;
    },
    content: () => {
      assert.ok(content, 'no content server: give runningProgram the languages to serve');
      return content;
    },
    restart: async () => {
      await stop();
      return start();
    },
  };
}

/**
 * The installed program of an update road (the build installed into a temporary folder, the next
 * release offered by the content server and signed with the key the program trusts), for the tests
 * of the calling describe block; all ended after the block, with the program's log printed when a
 * test failed.
 * @returns {{
 *   app: () => App,
 *   road: () => Awaited<ReturnType<typeof prepareUpdateRoad>>,
 *   content: () => ContentServer,
 *   restarted: () => Promise<App>,
 * }} `restarted` waits for the program that the page's restart started and holds it from then on
 */
export function runningInstalledProgram() {
  /** @type {Awaited<ReturnType<typeof startXvfb>> | undefined} */
  let xvfb;
  /** @type {Awaited<ReturnType<typeof prepareUpdateRoad>> | undefined} */
  let road;
  /** @type {ContentServer | undefined} */
  let content;
  /** @type {App | undefined} */
  let app;
  /** @type {string[]} */
  const failed = [];

  before(async () => {
    xvfb = await startXvfb();
    road = await prepareUpdateRoad();
    content = await serveContent([], { updates: road.updates });
    app = await launchApp({ display: xvfb.display, binary: road.installed.program, args: road.programArgs(content) });
  });
  afterEach((t) => {
    if (!t.passed) failed.push(t.name);
  });
  after(async () => {
    await app?.stop();
    if (failed.length > 0) app?.printLog(`failed: ${failed.join('; ')}`);
    await content?.stop();
    await road?.remove();
    await xvfb?.stop();
  });

  const running = () => {
    assert.ok(app, 'the program is not running');
    return app;
  };
  return {
    app: running,
    road: () => {
      assert.ok(road, 'no update road');
      return road;
    },
    content: () => {
      assert.ok(content, 'no content server');
      return content;
    },
    restarted: async () => {
      app = await running().restarted();
      return app;
    },
  };
}
