// @ts-check
// The two programs of the start-up figures and how the moment each is ready is read from its page.
import { existsSync } from 'node:fs';
import { built, programBinary } from '../lib/paths.mjs';

/** @typedef {{ binary: string, origin: string, name: string, count: number }} Kind */

const bareWindow = built('bare_window');
if (!existsSync(bareWindow)) throw new Error(`no ${bareWindow}: build the target bare_window (./tobrenn bench does)`);

/** Ours is ready when the landing page's eight flags are painted. @type {Kind} */
export const OURS = { binary: programBinary, origin: 'tobrenn://app/', name: 'landing-flag', count: 8 };
/** @type {Kind} */
export const BARE = { binary: bareWindow, origin: 'bare://page/', name: 'bare-ready', count: 1 };

/**
 * Runs in the page: waits until `count` elements named `name` by element timing have been
 * painted, then gives the page's timeline in ms since the epoch.
 * @param {{ name: string, count: number }} wanted
 */
export function timeline({ name, count }) {
  return new Promise((resolve) => {
    /** @type {any[]} */
    const painted = [];
    const observer = new PerformanceObserver((list) => {
      for (const entry of /** @type {any[]} */ (list.getEntries())) if (entry.identifier === name) painted.push(entry);
      if (painted.length < count) return;
      observer.disconnect();
      const at = (/** @type {number | undefined} */ t) => (t === undefined ? undefined : performance.timeOrigin + t);
      resolve({
        navigation: performance.timeOrigin,
        firstContent: at(performance.getEntriesByName('first-contentful-paint')[0]?.startTime),
        ready: at(Math.max(...painted.map((entry) => entry.renderTime || entry.loadTime))),
        splashStart: at(performance.getEntriesByName('splash-start')[0]?.startTime),
        splashEnd: at(performance.getEntriesByName('splash-end')[0]?.startTime),
      });
    });
    observer.observe({ type: 'element', buffered: true });
  });
}
