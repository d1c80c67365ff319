// @ts-check
// The large generated corpus (contentgen --large: 1,250 sermons, 168,049 verses for fr-fr), put in
// place of a shipped language database in a program's home.
import { execFileSync } from 'node:child_process';
import { copyFileSync } from 'node:fs';
import path from 'node:path';
import { launchApp } from '../../e2e/harness.mjs';
import { contentgen } from './paths.mjs';

/** Where a language database lives in the program's home. @param {string} home @param {string} locale */
export function languageDatabase(home, locale) {
  const [country, language] = locale.split('-');
  return path.join(home, '.local/share/com.prophettobrenn.org', country, `zefira_${language}.db`);
}

/** Writes the large corpus of `locale` under `folder` and gives its database file. @param {string} folder @param {string} [locale] */
export function generateLargeCorpus(folder, locale = 'fr-fr') {
  const [country, language] = locale.split('-');
  execFileSync(contentgen, ['--out', folder, '--large', locale], { stdio: 'ignore' });
  return path.join(folder, country, `zefira_${language}.db`);
}

/**
 * Starts the program once in `home` so that it provisions the shipped databases, then puts
 * `corpus` in place of that language's; gives the database's path in the home.
 * @param {{ home: string, display: string, corpus: string, locale?: string }} where
 */
export async function installCorpus({ home, display, corpus, locale = 'fr-fr' }) {
  const first = await launchApp({ home, display });
  await first.stop();
  const target = languageDatabase(home, locale);
  copyFileSync(corpus, target);
  return target;
}
