// @ts-check
// The sqlite3 command-line tool on a database file: the baseline of every statement the page runs.
import { execFileSync } from 'node:child_process';

/** One statement's text output (columns split by "|"), trimmed. @param {string} file @param {string} sql */
export function query(file, sql) {
  return execFileSync('sqlite3', [file, sql], { encoding: 'utf8' }).trim();
}

/** @typedef {{ query: string, values: unknown[] }} Statement */

/** @param {unknown} value */
function literal(value) {
  if (typeof value === 'number') return String(value);
  if (value === null || value === undefined) return 'NULL';
  return `'${String(value).replaceAll("'", "''")}'`;
}

/**
 * The statements' time by the tool's own timer (`.timer on`, rows to /dev/null), summed, in ms:
 * one total for each of `rounds` runs of the tool. The timer counts whole milliseconds.
 * @param {string} file @param {Statement[]} statements @param {number} [rounds]
 */
export function statementTimes(file, statements, rounds = 3) {
  const script = ['.output /dev/null', '.timer on'];
  for (const { query: text, values } of statements) {
    script.push('.param clear');
    values.forEach((value, index) => script.push(`.param set ?${index + 1} ${literal(value)}`));
    script.push(`${text};`);
  }
  return Array.from({ length: rounds }, () => {
    const out = execFileSync('sqlite3', [file], { input: script.join('\n'), encoding: 'utf8' });
    return [...out.matchAll(/Run Time: real ([\d.]+)/g)].reduce((sum, match) => sum + Number(match[1]) * 1000, 0);
  });
}
