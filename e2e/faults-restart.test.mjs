// @ts-check
// The real program killed (SIGKILL, as a crash or a power cut would end it) while a language pack
// downloads, a few times over: each start after a kill has the installed languages reading and no
// half-written database in place, and the download, started again, goes on from the bytes kept
// until the whole database is in place and reads.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { describe, it } from 'node:test';
import { click } from './harness.mjs';
import {
  BUTTON_TEXT,
  CHINESE_FILE,
  appDataOf,
  closePackDialog,
  installedFiles,
  lastAnswer,
  openMenuAt,
  packDialog,
  packPercent,
  row,
  startPackDownload,
  waitForPackDialog,
} from './faults.mjs';
import { pickLanguage, waitForSermon } from './reader.mjs';
import { runningProgram } from './suite.mjs';

const WAIT_MS = 15_000;
const KILLS = 3;

describe('the program killed during a language pack download', () => {
  const program = runningProgram({ languages: ['cn-zh'], keepHome: true });

  it(`starts whole after each of ${KILLS} kills, and the download goes on from the bytes kept to a database that reads`, async () => {
    const server = program.content();
    // Slow enough to be killed part way, a little further each time.
    await server.filesFault(CHINESE_FILE, { chunk: 16_384, delayMs: 40 });
    let reached = 0;
    for (let kill = 1; kill <= KILLS; kill++) {
      const { page } = program.app();
      // What the page stored just before a kill may be lost: the landing page each time.
      await pickLanguage(page, 'en-en');
      await startPackDownload(page, 'cn-zh');
      await page.waitForFunction(
        (dialog, beyond) => Number(document.querySelector(`${dialog} [role="progressbar"]`)?.getAttribute('aria-valuenow')) > beyond,
        { timeout: WAIT_MS * 2, polling: 50 },
        packDialog,
        Math.min(reached + 15, 90),
      );
      reached = await packPercent(page);
      await program.app().kill();
      assert.deepEqual(await installedFiles(appDataOf(program.app()), 'cn'), [], `a half-written database in place after kill ${kill}`);
      await program.restart();
    }

    const { page } = program.app();
    await pickLanguage(page, 'en-en');
    await server.filesFault(CHINESE_FILE, null);
    await startPackDownload(page, 'cn-zh');
    await waitForPackDialog(page, 'done');
    await closePackDialog(page, [BUTTON_TEXT.close]);
    assert.equal(lastAnswer(server, `/files/${CHINESE_FILE}`), 206, 'the download after the kills asked for the whole file again');
    const appData = appDataOf(program.app());
    assert.deepEqual(await readFile(path.join(appData, CHINESE_FILE)), await readFile(path.join(server.content, CHINESE_FILE)));
    await openMenuAt(page, `${row('cn-zh')} [data-language-choose]`);
    await click(page, `${row('cn-zh')} [data-language-choose]`);
    await waitForSermon(page, 1);
  });
});
