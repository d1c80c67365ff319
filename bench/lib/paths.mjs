// @ts-check
// Where the benches find the build: the program, the generator and the bench's own programs.
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const repoRoot = fileURLToPath(new URL('../..', import.meta.url));
export const buildDir = process.env.TOBRENN_BUILD ?? path.join(repoRoot, 'build');
export const programBinary = process.env.TOBRENN_BIN ?? path.join(buildDir, 'prophet-tobrenn');
export const contentgen = process.env.CONTENTGEN ?? path.join(buildDir, 'tools', 'contentgen', 'contentgen');

/** A program of the build folder's top (content-server, download_bench, bare_window). @param {string} name */
export const built = (name) => path.join(buildDir, name);
