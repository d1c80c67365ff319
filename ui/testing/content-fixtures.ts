import { join } from 'node:path';
import { inject } from 'vitest';

// Absolute path of a generated database, e.g. contentFixture('fr/zefira_fr.db').
export function contentFixture(relativePath: string): string {
  const { dir, problem } = inject('contentFixtures');
  if (dir === null) throw new Error(problem ?? 'The content fixtures were not generated.');
  return join(dir, relativePath);
}
