// Links and addresses leave the program only through the system's opener, as one argument, and
// only for web, mail and telephone addresses.
import assert from 'node:assert/strict';
import { chmod, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { launchApp, startXvfb } from './harness.mjs';

/** Waits, bounded, until the recording opener has written its file. */
async function recorded(file, timeoutMs = 10_000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const text = await readFile(file, 'utf8').catch(() => '');
    if (text.trim()) return text.trim().split('\n');
    if (Date.now() > deadline) throw new Error('the system opener was never called');
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

describe('links to the outside', () => {
  let xvfb;
  let app;
  let folder;
  let record;

  before(async () => {
    folder = await mkdtemp(path.join(os.tmpdir(), 'tobrenn-opener-'));
    record = path.join(folder, 'calls.txt');
    // Stands in for xdg-open: one line per call, the argument count then the first argument.
    const opener = path.join(folder, 'xdg-open');
    await writeFile(opener, `#!/bin/sh\nprintf '%s|%s\\n' "$#" "$1" >> '${record}'\n`);
    await chmod(opener, 0o755);
    xvfb = await startXvfb();
    app = await launchApp({ display: xvfb.display, env: { PATH: `${folder}:${process.env.PATH}` } });
  });

  after(async () => {
    await app?.stop();
    await xvfb?.stop();
    if (folder) await rm(folder, { recursive: true, force: true });
  });

  it('hands a target="_blank" web link to the system and keeps the page', async () => {
    const address = "https://example.org/a%20b?x=1&y='q'";
    await app.page.evaluate((href) => {
      for (const target of ['file:///etc/passwd', href]) {
        const link = Object.assign(document.createElement('a'), { href: target, target: '_blank', textContent: 'x' });
        document.body.append(link);
        link.click();
        link.remove();
      }
    }, address);
    // The file link went nowhere: the only call is the web address (fully encoded), as one argument.
    assert.deepEqual(await recorded(record), ['1|https://example.org/a%20b?x=1&y=%27q%27']);
    assert.ok(app.page.url().startsWith('tobrenn://app/'));
  });

  it('opens only web, mail and telephone addresses through shell|open', async () => {
    await rm(record, { force: true });
    await assert.rejects(app.invoke('shell|open', { path: 'file:///etc/passwd' }), /only http, https, mailto and tel/);
    await app.invoke('shell|open', { path: 'mailto:contact@prophettobrenn.org' });
    assert.deepEqual(await recorded(record), ['1|mailto:contact@prophettobrenn.org']);
  });
});
