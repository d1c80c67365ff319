// @ts-check
// Releases for the update tests. The updater refuses to replace a build folder, so the program
// under test is the build installed into a temporary folder; the next release is that installed
// tree with `prophet-tobrenn-next` (the same program reporting the next patch version) in the
// program's place, packed by CPack the way a release is packed, signed with a minisign key made on
// the spot, and offered by the content server from an updates folder. Each step takes seconds.
import { execFile } from 'node:child_process';
import { createHash } from 'node:crypto';
import { chmod, copyFile, cp, mkdir, mkdtemp, readdir, readFile, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { appBinary } from './harness.mjs';

const run = promisify(execFile);
const build = path.dirname(appBinary);
const packTree = fileURLToPath(new URL('../cmake/pack-tree', import.meta.url));
const PROGRAM = 'prophet-tobrenn';
const PLATFORM = 'linux-x86_64';

/**
 * The version this build reports and the next patch, which `prophet-tobrenn-next` reports, as
 * CMake wrote them from the project's version.
 * @returns {Promise<{ version: string, next: string }>}
 */
export async function releaseVersions() {
  return JSON.parse(await readFile(path.join(build, 'release-versions.json'), 'utf8'));
}

/**
 * Installs the build into `prefix` as `cmake --install` does for a release.
 * @param {string} prefix @returns {Promise<{ folder: string, program: string }>}
 */
export async function installBuild(prefix) {
  await run('cmake', ['--install', build, '--prefix', prefix]);
  return { folder: prefix, program: path.join(prefix, PROGRAM) };
}

/**
 * @typedef {object} KeyPair
 * @property {string} secretKey the secret key file, without a password
 * @property {string} publicKey the `.pub` file
 * @property {string} trusted base64 of the whole `.pub` file, for `--updater-public-key`
 */

/**
 * A new minisign key pair in `folder`, made without a password.
 * @param {string} folder @returns {Promise<KeyPair>}
 */
export async function makeKeyPair(folder) {
  await mkdir(folder, { recursive: true });
  const publicKey = path.join(folder, 'key.pub');
  const secretKey = path.join(folder, 'key.sec');
  await run('minisign', ['-G', '-W', '-p', publicKey, '-s', secretKey]);
  return { secretKey, publicKey, trusted: (await readFile(publicKey)).toString('base64') };
}

/**
 * Signs `file` with the key; the signature goes to `<file>.minisig`, replacing one that is there.
 * @param {string} file @param {KeyPair} key
 */
export async function sign(file, key) {
  await rm(`${file}.minisig`, { force: true });
  await run('minisign', ['-S', '-s', key.secretKey, '-m', file]);
}

/**
 * Packs a copy of the installed tree `installed`, with `program` in the program's place, as
 * release `version` (CMake's project in cmake/pack-tree, with the project's CPack settings), into
 * `folder`; answers the package's path.
 * @param {{ installed: string, program: string, version: string, folder: string }} release
 * @returns {Promise<string>}
 */
export async function packRelease({ installed, program, version, folder }) {
  const work = await mkdtemp(path.join(os.tmpdir(), 'tobrenn-pack-'));
  try {
    const tree = path.join(work, 'tree');
    await cp(installed, tree, { recursive: true, verbatimSymlinks: true });
    await copyFile(program, path.join(tree, PROGRAM));
    await chmod(path.join(tree, PROGRAM), 0o755);
    const project = path.join(work, 'project');
    await run('cmake', ['-S', packTree, '-B', project, `-DRELEASE_VERSION=${version}`, `-DRELEASE_TREE=${tree}`]);
    const output = path.join(work, 'output');
    await run('cpack', ['--config', path.join(project, 'CPackConfig.cmake'), '-B', output]);
    const [name] = (await readdir(output)).filter((entry) => entry.endsWith('.tar.gz'));
    if (!name) throw new Error(`cpack made no package in ${output}`);
    await mkdir(folder, { recursive: true });
    await copyFile(path.join(output, name), path.join(folder, name));
    return path.join(folder, name);
  } finally {
    await rm(work, { recursive: true, force: true });
  }
}

/**
 * Makes `folder` an updates folder for `content-server --updates`: the manifest offers the
 * package (already in the folder, its signature beside it) as release `version` on this platform.
 * @param {{ folder: string, package: string, version: string }} offer
 */
export async function offerRelease({ folder, package: packageFile, version }) {
  const manifest = {
    version,
    notes: `Prophet Tobrenn ${version}`,
    pub_date: new Date().toISOString().replace(/\.\d+Z$/, 'Z'),
    platforms: { [PLATFORM]: { url: path.relative(folder, packageFile) } },
  };
  await writeFile(path.join(folder, 'manifest.json'), JSON.stringify(manifest, null, 2));
}

/**
 * @typedef {object} UpdateRoad
 * @property {{ version: string, next: string }} versions
 * @property {{ folder: string, program: string }} installed the program to run
 * @property {KeyPair} trustedKey its public half goes to `--updater-public-key`
 * @property {KeyPair} otherKey a key the program does not trust
 * @property {string} updates the updates folder, for `serveContent([...], { updates })`
 * @property {string} package the next release in it
 * @property {(key: KeyPair) => Promise<void>} signWith signs the offered package with that key
 * @property {(content: { updateEndpoint: string, api: string }) => string[]} programArgs the
 *   program's options: that server's content API and update endpoint, the trusted key
 * @property {() => Promise<void>} remove removes all of it
 */

/**
 * Everything an update test needs, in a temporary folder: the installed program, the next release
 * packed and offered, signed with the key the program will trust.
 * @returns {Promise<UpdateRoad>}
 */
export async function prepareUpdateRoad() {
  const root = await mkdtemp(path.join(os.tmpdir(), 'tobrenn-update-'));
  try {
    const versions = await releaseVersions();
    const installed = await installBuild(path.join(root, 'installed'));
    const [trustedKey, otherKey] = await Promise.all([makeKeyPair(path.join(root, 'trusted')), makeKeyPair(path.join(root, 'other'))]);
    const updates = path.join(root, 'updates');
    const packageFile = await packRelease({
      installed: installed.folder,
      program: path.join(build, `${PROGRAM}-next`),
      version: versions.next,
      folder: updates,
    });
    await sign(packageFile, trustedKey);
    await offerRelease({ folder: updates, package: packageFile, version: versions.next });
    return {
      versions,
      installed,
      trustedKey,
      otherKey,
      updates,
      package: packageFile,
      signWith: (key) => sign(packageFile, key),
      programArgs: (content) => [
        '--content-api',
        content.api,
        '--update-endpoint',
        content.updateEndpoint,
        '--updater-public-key',
        trustedKey.trusted,
      ],
      remove: () => rm(root, { recursive: true, force: true }),
    };
  } catch (error) {
    await rm(root, { recursive: true, force: true });
    throw error;
  }
}

/** The hash of a file's bytes, to tell whether an installation replaced it. @param {string} file */
export async function digestOf(file) {
  return createHash('sha256').update(await readFile(file)).digest('hex');
}

/**
 * The version the host handed the page.
 * @param {import('./harness.mjs').App} app @returns {Promise<string>}
 */
export function reportedVersion(app) {
  return app.page.evaluate(() => /** @type {any} */ (window).__HOST__.settings.version);
}
