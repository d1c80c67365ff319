// Links and addresses leave the program only through the system's opener, as one argument, and
// only for web, mail and telephone addresses.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { launchApp, startXvfb } from './harness.mjs';
import { recordingOpener } from './system-opener.mjs';

describe('links to the outside', () => {
  let xvfb;
  let app;
  const opener = recordingOpener();

  before(async () => {
    xvfb = await startXvfb();
    app = await launchApp({ display: xvfb.display, env: { PATH: `${opener.folder}:${process.env.PATH}` } });
  });

  after(async () => {
    await app?.stop();
    await xvfb?.stop();
    opener.remove();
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
    assert.deepEqual(await opener.waitForCalls(), ['1|https://example.org/a%20b?x=1&y=%27q%27']);
    assert.ok(app.page.url().startsWith('tobrenn://app/'));
  });

  it('opens only web, mail and telephone addresses through shell|open', async () => {
    opener.forget();
    await assert.rejects(app.invoke('shell|open', { path: 'file:///etc/passwd' }), /only http, https, mailto and tel/);
    await app.invoke('shell|open', { path: 'mailto:contact@prophettobrenn.org' });
    assert.deepEqual(await opener.waitForCalls(), ['1|mailto:contact@prophettobrenn.org']);
  });
});
