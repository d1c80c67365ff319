// @ts-check
// Local storage damaged between two runs: every key the interface keeps holds something it never
// wrote, and the program still starts on the landing page, keeps what is usable and goes on.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { describe, it } from 'node:test';
import { screenshot, waitFor, waitForPath } from './harness.mjs';
import { pickLanguage } from './reader.mjs';
import { runningProgram } from './suite.mjs';

/** A download history entry as the interface writes it. */
const GOOD_ENTRY = JSON.parse(await readFile(new URL('../ui/testing/download-history-entry.json', import.meta.url), 'utf8'));

// Every key at once: broken JSON, a wrong shape, absurd values, a string of several MB.
const DAMAGED = {
  theme: 'x'.repeat(3 * 1024 * 1024),
  defauttLangue: '{"name":"Français","lang":"fr-fr"',
  download_history: JSON.stringify([null, GOOD_ENTRY, { ...GOOD_ENTRY, fileName: 'Autre', progress: -5, totalSize: 'NaN', modelId: 2 }]),
  NOTIFICATIONS: JSON.stringify({ not: 'a list' }),
  languesAvailableUpdates: JSON.stringify(Array.from({ length: 200_000 }, () => ({}))),
  languesLastUpdates: JSON.stringify([{ langue: 'fr-fr', updated_at: 42 }]),
  totalLanguesToUpdate: '"fr-fr"',
};

describe('damaged local storage', () => {
  const program = runningProgram({ keepHome: true, languages: [] });

  it('starts on the landing page with every key damaged, keeps what is usable, and the frame works', async () => {
    let { page } = program.app();
    await waitForPath(page, '/landing');
    await page.evaluate((damaged) => {
      for (const [key, value] of Object.entries(damaged)) localStorage.setItem(key, value);
    }, DAMAGED);

    ({ page } = await program.restart());
    await waitForPath(page, '/landing');
    await waitFor(page, 'button[data-lang="fr-fr"]');
    assert.equal(await page.$('[role="alert"]'), null, 'the error page showed');
    // Nothing usable in the language's choice: English, as at a first start.
    assert.equal(await page.evaluate(() => document.documentElement.lang), 'en');
    await screenshot(page, 'stored-state-landing');

    const stored = await page.evaluate((keys) => Object.fromEntries(keys.map((key) => [key, localStorage.getItem(key)])), Object.keys(DAMAGED));
    assert.deepEqual(stored, {
      theme: 'light',
      defauttLangue: null,
      download_history: JSON.stringify([GOOD_ENTRY, { ...GOOD_ENTRY, fileName: 'Autre', progress: 0, totalSize: 0, modelId: 2 }]),
      NOTIFICATIONS: null,
      languesAvailableUpdates: '[]',
      languesLastUpdates: JSON.stringify([{ langue: 'fr-fr' }]),
      totalLanguesToUpdate: null,
    });

    // The frame reads the repaired keys: the reader, the header's history and the bell work.
    await pickLanguage(page, 'fr-fr');
    await waitFor(page, '[data-notification-bell]');
    assert.equal(await page.$('[role="alert"]'), null, 'the error page showed');
    assert.equal(await page.evaluate(() => JSON.parse(localStorage.getItem('defauttLangue') ?? 'null')?.lang), 'fr-fr');
  });
});
