// @ts-check
// A program's whole process tree (the web engine's helpers included) and its memory, read from /proc.
import { readFileSync, readdirSync, readlinkSync } from 'node:fs';

/** Each process's parent. */
function parents() {
  /** @type {Map<number, number>} */
  const parentOf = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      // The fields after the command's closing parenthesis: state, parent, ...
      parentOf.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {
      // gone meanwhile
    }
  }
  return parentOf;
}

/** The process and all its descendants. @param {number} root @returns {number[]} */
export function processTree(root) {
  const parentOf = parents();
  const tree = [root];
  for (let i = 0; i < tree.length; i++) for (const [pid, parent] of parentOf) if (parent === tree[i]) tree.push(pid);
  return tree;
}

/**
 * The process running `binary` with `home` as its working folder (how the e2e harness starts the
 * program), for a bench that did not start it itself.
 * @param {string} binary @param {string} home
 */
export function findProgram(binary, home) {
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      if (readlinkSync(`/proc/${entry}/exe`) === binary && readlinkSync(`/proc/${entry}/cwd`) === home) return Number(entry);
    } catch {
      // gone, or not ours to read
    }
  }
  throw new Error(`no process of ${binary} runs in ${home}`);
}

/** Proportional set size of the processes in KiB: pages they share are counted once. @param {number[]} pids */
export function pssKiB(pids) {
  let total = 0;
  for (const pid of pids) {
    try {
      total += Number(/^Pss:\s+(\d+) kB/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'))?.[1] ?? 0);
    } catch {
      // a helper that ended
    }
  }
  return total;
}
