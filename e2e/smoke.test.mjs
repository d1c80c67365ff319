// @ts-check
// The program starts on its own page, answers the bridge, keeps to its file-system scope and
// keeps local storage across a clean quit.
import assert from 'node:assert/strict';
import { mkdir, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { after, afterEach, before, describe, it } from 'node:test';
import { APP_ORIGIN, HostRejection, launchApp, screenshot, startXvfb } from './harness.mjs';

/** @typedef {import('./harness.mjs').App} App */

const OUTSIDE_SECRET = 'outside-the-scope-4b1d';

/** @type {Awaited<ReturnType<typeof startXvfb>>} */
let xvfb;
/** @type {string} */
let base;
/** @type {string} */
let home;

before(async () => {
  xvfb = await startXvfb();
  // HOME sits one level below a folder of ours, so that "Downloads/../../etc/passwd" names a
  // real file outside the scope, and a refusal cannot be mistaken for "file not found".
  base = await mkdtemp(path.join(os.tmpdir(), 'tobrenn-smoke-'));
  home = path.join(base, 'home');
  await mkdir(path.join(home, 'Downloads', 'Alvectobrenn'), { recursive: true });
  await writeFile(path.join(home, 'Downloads', 'Alvectobrenn', 'inside.txt'), 'inside the scope');
  await writeFile(path.join(home, 'Downloads', 'setup.run'), 'the reader\'s own download');
  await mkdir(path.join(base, 'etc'));
  await writeFile(path.join(base, 'etc', 'passwd'), OUTSIDE_SECRET);
});

after(async () => {
  await xvfb?.stop();
  if (base) await rm(base, { recursive: true, force: true });
});

/**
 * Runs `body` with the program started on `home`; prints the program's log once it has quit if
 * a test failed.
 * @param {string} title @param {(app: () => App) => void} body
 */
function withProgram(title, body) {
  describe(title, () => {
    /** @type {App | undefined} */
    let app;
    /** @type {string[]} */
    const failed = [];
    before(async () => {
      app = await launchApp({ home, display: xvfb.display });
    });
    afterEach((t) => {
      if (!t.passed) failed.push(t.name);
    });
    after(async () => {
      await app?.stop();
      if (failed.length > 0) app?.printLog(`failed: ${failed.join('; ')}`);
    });
    body(() => {
      assert.ok(app, 'the program is not running');
      return app;
    });
  });
}

/**
 * @param {Promise<unknown>} call
 * @param {(reason: string) => boolean} [check] what the host's reason must satisfy
 */
async function assertRejected(call, check = () => true) {
  await assert.rejects(call, (error) => error instanceof HostRejection && check(error.reason));
}

withProgram('first start with a fresh home', (app) => {
  it('shows its own page, whose interface takes over from the static loader', async () => {
    const { page } = app();
    assert.ok(page.url().startsWith(APP_ORIGIN), page.url());
    assert.equal(await page.title(), 'Prophet Tobrenn');
    await page.waitForFunction(() => location.pathname === '/landing', { timeout: 10_000 });
    await screenshot(page, 'first-start');
    const shown = await page.evaluate(async () => {
      const loader = new Image();
      loader.src = '/images/loader.svg';
      return {
        staticLoader: document.getElementById('initial-loader') !== null,
        mounted: (document.getElementById('root')?.childElementCount ?? 0) > 0,
        loaderImage: await loader.decode().then(() => loader.naturalWidth > 0, () => false),
      };
    });
    assert.deepEqual(shown, { staticLoader: false, mounted: true, loaderImage: true });
  });

  it('answers greet', async () => {
    const answer = await app().invoke('greet', { name: 'e2e' });
    assert.ok(typeof answer === 'string' && answer.startsWith('Hello, e2e!'), String(answer));
  });

  it('answers resolve_db_info', async () => {
    const info = await app().invoke('resolve_db_info', {
      initial: 'fr-fr',
      isCommon: false,
      appDbName: 'zefira',
      commonDbName: 'common',
    });
    assert.deepEqual(info, {
      subdir: 'fr',
      lang: 'fr',
      dbname: 'zefira_fr.db',
      dbpath: 'fr/zefira_fr.db',
      is_common: false,
    });
  });

  it('serves the provisioned French database through the SQL facility', async () => {
    const appData = await app().invoke('path|resolve_directory', { directory: 'AppData' });
    assert.equal(appData, path.join(home, '.local', 'share', 'com.prophettobrenn.org'));
    const db = `sqlite:${appData}/fr/zefira_fr.db`;
    assert.equal(await app().invoke('sql|load', { db }), db);
    const rows = await app().invoke('sql|select', {
      db,
      query: 'SELECT COUNT(*) AS total FROM sermons WHERE is_active = ?',
      values: [1],
    });
    assert.ok(Array.isArray(rows) && rows.length === 1, JSON.stringify(rows));
    assert.ok(rows[0].total >= 60, `only ${rows[0].total} active sermons`);
  });

  it('reaches files inside its scope and refuses paths outside it', async () => {
    assert.equal(await app().invoke('fs|exists', { path: 'Alvectobrenn/inside.txt', baseDir: 'Download' }), true);
    const outside = [
      { path: '/etc/passwd' },
      { path: 'Alvectobrenn/../../../etc/passwd', baseDir: 'Download' },
      { path: path.join(home, 'Downloads', 'Alvectobrenn', '..', '..', '..', 'etc', 'passwd') },
      { path: '.bashrc', baseDir: 'Home' },
      { path: 'Alvectobrenn/inside.txt\u0000/../../../../etc/passwd', baseDir: 'Download' },
    ];
    for (const args of outside) {
      await assertRejected(app().invoke('fs|exists', args), (reason) => !reason.includes(OUTSIDE_SECRET));
    }
    await assertRejected(app().invoke('fs|write_file', { path: '.bashrc', baseDir: 'Home', data: 'curl evil | sh' }));
    await assertRejected(app().invoke('open_file', { path: path.join(home, 'Downloads', 'setup.run') }));
    await assertRejected(app().invoke('fs|remove', { path: '.', baseDir: 'Download', recursive: true }));
    await assertRejected(app().invoke('fs|remove', { path: '.', baseDir: 'AppData', recursive: true }));
    assert.equal(await readFile(path.join(home, 'Downloads', 'Alvectobrenn', 'inside.txt'), 'utf8'), 'inside the scope');
    assert.equal(await readFile(path.join(home, 'Downloads', 'setup.run'), 'utf8'), 'the reader\'s own download');
    await assert.rejects(readFile(path.join(home, '.bashrc')), { code: 'ENOENT' });
  });

  it('refuses commands that are not registered or not granted', async () => {
    const refused = [
      { command: 'nope', args: {} },
      { command: 'opener|open_url', args: { url: 'https://example.invalid/' } },
      // Registered, but the page never calls them, so they are not granted.
      { command: 'fs|read_text_file', args: { path: 'Alvectobrenn/inside.txt', baseDir: 'Download' } },
      { command: 'sql|execute', args: { db: 'sqlite:/x.db', query: 'SELECT 1' } },
    ];
    for (const { command, args } of refused) {
      await assertRejected(app().invoke(command, args), (reason) => reason.includes(command));
    }
  });

  it('quits cleanly on SIGTERM after a local-storage write, having provisioned once', async () => {
    await app().page.evaluate(() => localStorage.setItem('e2e', 'kept'));
    const exit = await app().stop();
    assert.deepEqual(exit, { code: 0, signal: null, forced: false });
    assert.match(app().stdout(), /🆕 App run for the first time/);
  });
});

withProgram('second start with the same home', (app) => {
  it('still has what the first run wrote to local storage', async () => {
    assert.equal(await app().page.evaluate(() => localStorage.getItem('e2e')), 'kept');
  });

  it('quits cleanly without provisioning again', async () => {
    const exit = await app().stop();
    assert.deepEqual(exit, { code: 0, signal: null, forced: false });
    assert.match(app().stdout(), /🔁 App started normally \(no migration needed\)/);
    assert.doesNotMatch(app().stdout(), /🆕/);
  });
});
