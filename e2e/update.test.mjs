// @ts-check
// The update control in the installed program: the next release offered by the local update
// server shows in the header, a package signed with a key the program does not trust is refused
// with its error in the panel, and the trusted one installs from the panel and the program comes
// back as the next version.
import assert from 'node:assert/strict';
import { copyFile, mkdir, readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { describe, it } from 'node:test';
import { click, screenshot, text, waitFor } from './harness.mjs';
import { answerDialog, closePanel, openPanel, switchLanguage, toggleTheme } from './header-controls.mjs';
import { pickLanguage } from './reader.mjs';
import { digestOf, reportedVersion } from './release-package.mjs';
import { runningInstalledProgram } from './suite.mjs';

/** @typedef {import('puppeteer-core').Page} Page */
/** @typedef {import('./release-package.mjs').KeyPair} KeyPair */

const WAIT_MS = 15_000;
// Downloading, verifying and unpacking a package of some 15 MB on a busy machine.
const INSTALL_MS = 90_000;
const BUTTON = '[data-update-button]';
const PANEL = '[data-update-panel]';
const INSTALL = '[data-update-install]';
const UPDATE_PANEL = { button: BUTTON, panel: PANEL };

// The package is offered from a language database's place in the content folder: the content
// server can pace that address, so the download lasts long enough to see the bar.
const PACED_CODE = 'zz-zz';
const PACED_FILE = 'zz/zefira_zz.db';

describe('the update control', () => {
  const program = runningInstalledProgram();
  const started = () => {
    const app = program.app();
    return { app, page: app.page, road: program.road(), content: program.content() };
  };

  /**
   * Offers the next release signed with `key`, from the paced address, in the manifest with its
   * signature (an absolute address is served as it is written).
   * @param {KeyPair} key
   */
  async function offerSignedWith(key) {
    const { road, content } = started();
    await road.signWith(key);
    await mkdir(path.join(content.content, path.dirname(PACED_FILE)), { recursive: true });
    await copyFile(road.package, path.join(content.content, PACED_FILE));
    const signed = await (await fetch(`${content.api}/${PACED_CODE}/download-url?t=${Date.now()}`)).json();
    const manifestFile = path.join(road.updates, 'manifest.json');
    const manifest = JSON.parse(await readFile(manifestFile, 'utf8'));
    manifest.platforms['linux-x86_64'] = {
      url: signed.download_url,
      signature: (await readFile(`${road.package}.minisig`)).toString('base64'),
    };
    await writeFile(manifestFile, JSON.stringify(manifest, null, 2));
  }

  it('offers the next release in the frame: the round button with its badge, the version and the install button', async () => {
    const { page, road } = started();
    await waitFor(page, 'button[data-lang="fr-fr"]', WAIT_MS);
    assert.equal(await page.$(BUTTON), null);
    await pickLanguage(page, 'fr-fr');
    await waitFor(page, BUTTON, WAIT_MS);
    assert.equal(await text(page, `${BUTTON} [data-update-badge]`), '1');
    assert.equal(await page.$eval(BUTTON, (button) => button.getAttribute('aria-label')), "Une nouvelle version de l'application est disponible.");
    // Leftmost the bell, then the update control.
    assert.deepEqual(
      await page.$$eval('[data-header-actions] > button', (buttons) =>
        buttons.slice(0, 2).map((button) => ['data-notification-bell', 'data-update-button'].find((name) => button.hasAttribute(name))),
      ),
      ['data-notification-bell', 'data-update-button'],
    );

    await openPanel(page, UPDATE_PANEL);
    assert.equal(await text(page, '[data-update-version]'), `Prophet Tobrenn v${road.versions.next}`);
    await waitFor(page, INSTALL);
    await screenshot(page, 'update-panel-light-fr');
    await toggleTheme(page, UPDATE_PANEL);
    await openPanel(page, UPDATE_PANEL);
    await waitFor(page, INSTALL);
    await screenshot(page, 'update-panel-dark-fr');

    await switchLanguage(page, UPDATE_PANEL, 'en-en');
    await openPanel(page, UPDATE_PANEL);
    await waitFor(page, INSTALL);
    await screenshot(page, 'update-panel-dark-en');
    await toggleTheme(page, UPDATE_PANEL);
    await openPanel(page, UPDATE_PANEL);
    await waitFor(page, INSTALL);
    await screenshot(page, 'update-panel-light-en');
  });

  it('refuses a release signed with another key: the bar, then the error in the panel, and the program stays as it was', async () => {
    const { app, page, road, content } = started();
    await offerSignedWith(road.otherKey);
    await content.filesFault(PACED_FILE, { chunk: 256 * 1024, delayMs: 40 });
    const programBefore = await digestOf(road.installed.program);

    await openPanel(page, UPDATE_PANEL);
    await click(page, INSTALL);
    await page.waitForFunction((selector) => !document.querySelector(selector), { timeout: WAIT_MS }, PANEL);
    await answerDialog(page, 'Confirm');
    await openPanel(page, UPDATE_PANEL);
    const bar = await waitFor(page, `${PANEL} [role="progressbar"]`, WAIT_MS);
    await page.waitForFunction((node) => Number(node.getAttribute('aria-valuenow')) > 20, { timeout: WAIT_MS }, bar);
    assert.equal(await page.$(INSTALL), null, 'no install button beside a running installation');
    await screenshot(page, 'update-panel-downloading');

    await waitFor(page, '[data-update-error]', INSTALL_MS);
    assert.equal(await text(page, '[data-update-error]'), '⚠️ The signature verification failed');
    await screenshot(page, 'update-panel-error');
    assert.equal(await reportedVersion(app), road.versions.version);
    assert.equal(await digestOf(road.installed.program), programBefore);
  });

  it('installs the trusted release from the panel and restarts into it', async () => {
    const { page, road, content } = started();
    await offerSignedWith(road.trustedKey);
    await content.filesFault(PACED_FILE, null);
    // A new check offers the installation again; the error stays until the control mounts anew.
    await closePanel(page, UPDATE_PANEL);
    await openPanel(page, UPDATE_PANEL);
    await waitFor(page, INSTALL, WAIT_MS);
    assert.equal(await text(page, '[data-update-error]'), '⚠️ The signature verification failed');

    await click(page, INSTALL);
    await answerDialog(page, 'Confirm');
    const next = await program.restarted();
    assert.equal(await reportedVersion(next), road.versions.next);
    await waitFor(next.page, 'button[data-lang="fr-fr"]', INSTALL_MS);
    assert.equal(await text(next.page, 'h1'), `Prophet Tobrenn v${road.versions.next}`);
    // Nothing newer is offered.
    assert.equal(await next.invoke('updater|check'), null);
    await pickLanguage(next.page, 'fr-fr');
    assert.equal(await next.page.$(BUTTON), null);
  });
});
