// @ts-check
// A stand-in for the system's opener (xdg-open) that records each call, for the tests that check
// what the program hands to the system.
import { chmodSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';

// Printing a document under load can take some seconds before the file is handed over.
const WAIT_MS = 30_000;

/**
 * Writes the recording opener into a new folder, to be put first on the program's PATH. It writes
 * one line per call: the argument count, "|", then the first argument.
 * @returns {{ folder: string, calls: () => Promise<string[]>, waitForCalls: (count?: number) => Promise<string[]>, forget: () => void, remove: () => void }}
 */
export function recordingOpener() {
  const folder = mkdtempSync(path.join(os.tmpdir(), 'tobrenn-opener-'));
  const record = path.join(folder, 'calls.txt');
  const opener = path.join(folder, 'xdg-open');
  writeFileSync(opener, `#!/bin/sh\nprintf '%s|%s\\n' "$#" "$1" >> '${record}'\n`);
  chmodSync(opener, 0o755);
  const calls = async () => (await readFile(record, 'utf8').catch(() => '')).split('\n').filter(Boolean);
  return {
    folder,
    calls,
    // Waits, bounded, until the opener has been called `count` times; answers its lines.
    async waitForCalls(count = 1) {
      const deadline = Date.now() + WAIT_MS;
      for (;;) {
        const lines = await calls();
        if (lines.length >= count) return lines;
        if (Date.now() > deadline) throw new Error(`the system opener was called ${lines.length} times, not ${count}`);
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
    },
    // The calls so far are forgotten.
    forget: () => rmSync(record, { force: true }),
    remove: () => rmSync(folder, { recursive: true, force: true }),
  };
}
