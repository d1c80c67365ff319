// @ts-check
// Medians and the rows every benchmark hands to the driver (bench/run.mjs): one JSON array in the
// file named by BENCH_ROWS.
import { writeFileSync } from 'node:fs';

/** @param {number[]} values */
export function median(values) {
  if (values.length === 0) return NaN;
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

/** The value below which `p` (0 to 1) of the values lie, the nearest one ranked. @param {number[]} values @param {number} p */
export function percentile(values, p) {
  if (values.length === 0) return NaN;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.max(0, Math.ceil(p * sorted.length) - 1))];
}

/**
 * @typedef {object} Row
 * @property {string} bench
 * @property {string} figure
 * @property {string} unit
 * @property {number} ours
 * @property {number | null} baseline
 * @property {string | null} baselineName
 * @property {number | null} limit the largest `ours` that meets the goal, from this run's baseline
 * @property {string | null} goal
 * @property {boolean | null} met
 * @property {string} [note]
 */

/**
 * A figure of this run; `met` follows from `limit`. A figure without a goal has no limit and is
 * shown, not judged.
 * @param {Omit<Row, 'met' | 'baseline' | 'baselineName' | 'limit' | 'goal'> & Partial<Pick<Row, 'baseline' | 'baselineName' | 'limit' | 'goal'>>} figure
 * @returns {Row}
 */
export function row({ baseline = null, baselineName = null, limit = null, goal = null, ...figure }) {
  return { ...figure, baseline, baselineName, limit, goal, met: limit === null ? null : figure.ours <= limit };
}

/**
 * Hands the rows to the driver when it asked for them (BENCH_ROWS), whatever else the bench prints.
 * @param {Row[]} rows
 */
export function writeRows(rows) {
  const file = process.env.BENCH_ROWS;
  if (file) writeFileSync(file, `${JSON.stringify(rows, null, 2)}\n`);
}
