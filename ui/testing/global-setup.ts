import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { TestProject } from 'vitest/node';

export interface ContentFixtures {
  // The generated databases, laid out as in the application-data folder; null when not made.
  readonly dir: string | null;
  readonly problem: string | null;
}

declare module 'vitest' {
  export interface ProvidedContext {
    contentFixtures: ContentFixtures;
  }
}

const repository = resolve(fileURLToPath(new URL('.', import.meta.url)), '../..');

// Generates the sample databases once per run. Without the generator only the tests that read
// them fail, each with the reason; the others still run.
export default function setup(project: TestProject) {
  const build = resolve(repository, process.env.TOBRENN_BUILD ?? 'build');
  const generator = join(build, 'tools/contentgen/contentgen');
  if (!existsSync(generator)) {
    project.provide('contentFixtures', {
      dir: null,
      problem: `The content generator ${generator} is missing: run ./tobrenn build first.`,
    });
    return;
  }
  const dir = mkdtempSync(join(tmpdir(), 'tobrenn-content-'));
  const removeDir = () => rmSync(dir, { recursive: true, force: true });
  try {
    execFileSync(generator, ['--out', dir, '--shipped', '--lang', 'cn-zh'], { stdio: 'pipe' });
  } catch (error) {
    removeDir();
    project.provide('contentFixtures', { dir: null, problem: `${generator} failed: ${String(error)}` });
    return;
  }
  project.provide('contentFixtures', { dir, problem: null });
  return removeDir;
}
