// @ts-check
// The update road on the real installed program, through the bridge: the check finds the next
// release; a package signed by a key the program does not trust is refused and changes nothing;
// the trusted package installs, and the restart brings up the next version with the same options.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdtemp, readdir, readFile, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { describe, it } from 'node:test';
import { promisify } from 'node:util';
import { appBinary, HostRejection } from './harness.mjs';
import { digestOf, reportedVersion } from './release-package.mjs';
import { runningInstalledProgram } from './suite.mjs';

const run = promisify(execFile);

// Downloading, verifying and unpacking a package of some 15 MB on a busy machine.
const INSTALL_TIMEOUT_MS = 90_000;

/**
 * Every entry below `folder` with the hash of each file's bytes, in a stable order.
 * @param {string} folder @returns {Promise<string[]>}
 */
async function treeDigest(folder) {
  const entries = await readdir(folder, { recursive: true, withFileTypes: true });
  const lines = await Promise.all(
    entries.map(async (entry) => {
      const relative = path.relative(folder, path.join(entry.path, entry.name));
      if (!entry.isFile()) return `${relative}/`;
      return `${relative} ${createHash('sha256').update(await readFile(path.join(entry.path, entry.name))).digest('hex')}`;
    }),
  );
  return lines.sort();
}

describe('an update of the installed program', () => {
  const program = runningInstalledProgram();
  const started = () => ({ app: program.app(), road: program.road(), content: program.content() });

  it('offers the next release, packed as a release is and signed with the trusted key', async () => {
    const { app, road, content } = started();
    assert.equal(await reportedVersion(app), road.versions.version);
    const endpoint = content.updateEndpoint
      .replace('{{target}}', 'linux')
      .replace('{{arch}}', 'x86_64')
      .replace('{{current_version}}', road.versions.version);
    const manifest = await (await fetch(endpoint)).json();
    assert.equal(manifest.version, road.versions.next);
    const offered = manifest.platforms['linux-x86_64'];
    assert.equal(path.basename(new URL(offered.url).pathname), `prophet-tobrenn-${road.versions.next}-linux-x86_64.tar.gz`);

    const work = await mkdtemp(path.join(os.tmpdir(), 'tobrenn-offered-'));
    try {
      const packageFile = path.join(work, 'package.tar.gz');
      await writeFile(packageFile, Buffer.from(await (await fetch(offered.url)).arrayBuffer()));
      await writeFile(`${packageFile}.minisig`, Buffer.from(offered.signature, 'base64'));
      await run('minisign', ['-V', '-p', road.trustedKey.publicKey, '-m', packageFile]);
      // The installed tree's shape: the program and resources/ at the top.
      const { stdout } = await run('tar', ['-tzf', packageFile]);
      const packed = stdout.split('\n').filter(Boolean).map((entry) => entry.replace(/^\.\//, '').replace(/\/$/, '')).filter(Boolean).sort();
      const installed = (await readdir(road.installed.folder, { recursive: true })).sort();
      assert.deepEqual(packed, installed);
    } finally {
      await rm(work, { recursive: true, force: true });
    }
  });

  it('finds the next release at the endpoint it was given', async () => {
    const { app, road } = started();
    const update = /** @type {any} */ (await app.invoke('updater|check'));
    assert.equal(update?.version, road.versions.next);
    assert.equal(update?.currentVersion, road.versions.version);
  });

  it('refuses a package signed by another key and leaves the installed program as it was', async () => {
    const { app, road } = started();
    await road.signWith(road.otherKey);
    const before = await treeDigest(road.installed.folder);
    const beside = await readdir(path.dirname(road.installed.folder));

    await app.invoke('updater|check');
    await assert.rejects(app.invoke('updater|download_and_install', {}, { timeoutMs: INSTALL_TIMEOUT_MS }), (error) => {
      assert.ok(error instanceof HostRejection, String(error));
      assert.equal(error.reason, 'The signature verification failed');
      return true;
    });

    assert.deepEqual(await treeDigest(road.installed.folder), before);
    assert.deepEqual(await readdir(path.dirname(road.installed.folder)), beside, 'nothing was unpacked beside it');
    assert.equal(await reportedVersion(app), road.versions.version);
  });

  it('installs the trusted release and restarts into it with the same options', async () => {
    const { road, content } = started();
    await road.signWith(road.trustedKey);
    await started().app.invoke('updater|check');
    assert.equal(await started().app.invoke('updater|download_and_install', {}, { timeoutMs: INSTALL_TIMEOUT_MS }), null);
    assert.equal(await digestOf(road.installed.program), await digestOf(`${appBinary}-next`), 'the next program is in place');

    // The page asks for the restart and never hears back: the program quits first. Asked once
    // this evaluation has answered, so that the program's end does not cut the answer off.
    await started().app.page.evaluate(() => {
      setTimeout(() => void (/** @type {any} */ (window).__HOST__.invoke('process|restart', {})), 100);
    });
    const app = await program.restarted();

    assert.equal(await reportedVersion(app), road.versions.next);
    const settings = /** @type {any} */ (await app.page.evaluate(() => /** @type {any} */ (window).__HOST__.settings));
    assert.equal(settings.contentApiBase, content.api, 'the content API it was started with');
    // Asked at the same endpoint, which offers nothing newer than what now runs.
    assert.equal(await app.invoke('updater|check'), null);
  });
});
