// @ts-check
// The header's controls as the end-to-end tests drive them: the panel a round button opens, the
// confirm dialog that asks before an action, the theme, and a change of language through the
// landing page.
import { click, waitFor, waitForPath } from './harness.mjs';
import { pickLanguage } from './reader.mjs';

/** @typedef {import('puppeteer-core').Page} Page */
/** @typedef {{ button: string, panel: string }} HeaderControl the button and the panel it opens */

const WAIT_MS = 15_000;
export const CONFIRM_DIALOG = '[data-confirm-dialog]';

/** @param {Page} page @param {string} selector */
const waitForGone = (page, selector) => page.waitForFunction((gone) => !document.querySelector(gone), { timeout: WAIT_MS }, selector);

/** Opens the control's panel, unless it is open. @param {Page} page @param {HeaderControl} control */
export async function openPanel(page, { button, panel }) {
  if (!(await page.$(panel))) await click(page, button);
  return waitFor(page, panel);
}

/** Closes the control's panel, if it is open. @param {Page} page @param {HeaderControl} control */
export async function closePanel(page, { panel }) {
  if (!(await page.$(panel))) return;
  await page.keyboard.press('Escape');
  await waitForGone(page, panel);
}

/** The labels of the confirm dialog's buttons, once it shows. @param {Page} page */
export async function dialogButtons(page) {
  await waitFor(page, CONFIRM_DIALOG);
  return page.$$eval(`${CONFIRM_DIALOG} button`, (buttons) => buttons.map((button) => button.textContent));
}

/** Presses the confirm dialog's button `label` and waits until the dialog has gone. @param {Page} page @param {string} label */
export async function answerDialog(page, label) {
  await waitFor(page, CONFIRM_DIALOG);
  for (const button of await page.$$(`${CONFIRM_DIALOG} button`)) {
    if ((await button.evaluate((node) => node.textContent)) !== label) continue;
    await button.click();
    await waitForGone(page, CONFIRM_DIALOG);
    return;
  }
  throw new Error(`no button ${label} in the dialog`);
}

/** Switches the theme; the control's panel is closed first. @param {Page} page @param {HeaderControl} control */
export async function toggleTheme(page, control) {
  await closePanel(page, control);
  await click(page, '[data-theme-toggle]');
}

/**
 * Opens the landing page from the frame and picks `lang`, which mounts the frame's checks again;
 * the control's panel is closed first.
 * @param {Page} page @param {HeaderControl} control @param {string} lang
 */
export async function switchLanguage(page, control, lang) {
  await closePanel(page, control);
  await click(page, 'a[href="/landing"]');
  await waitForPath(page, '/landing');
  await pickLanguage(page, lang);
}
