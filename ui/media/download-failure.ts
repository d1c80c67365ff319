import type { TFunction } from 'i18next';

/** The translation key of each kind of failed download the reader is told about. */
export type DownloadFailureKey =
  | 'download.failed_cut'
  | 'download.failed_stalled'
  | 'download.failed_no_length'
  | 'download.failed_server'
  | 'download.failed_redirect_loop'
  | 'download.failed_not_the_file'
  | 'download.failed_damaged'
  | 'download.failed_disk_full'
  | 'download.failed_unreachable'
  | 'download.langue_download_failed';

// What SQLite says of a file that is not a whole database, or whose pages are broken.
const DAMAGED = /not a whole SQLite database|malformed|not a database|corrupt/i;

/** Whether a failure says a database file is damaged (downloaded so, or broken on disk since). */
export function isDamagedDatabase(reason: string): boolean {
  return DAMAGED.test(reason);
}

// The host's rejections (docs/downloads.md), the system's file errors and the page's own fetch
// errors, first match wins: a damaged database also "does not begin", a 404 is also "not found".
const KINDS: readonly (readonly [RegExp, DownloadFailureKey])[] = [
  [/stalled/i, 'download.failed_stalled'],
  [/content-length|no length/i, 'download.failed_no_length'],
  [/redirect/i, 'download.failed_redirect_loop'],
  [/does not begin with the SQLite header|web page|text\/html/i, 'download.failed_not_the_file'],
  [DAMAGED, 'download.failed_damaged'],
  [/no space left|disk (is )?full|not enough space|quota/i, 'download.failed_disk_full'],
  [/^Upstream error|HTTP error|signed url|server replied|another part of the file/i, 'download.failed_server'],
  [/closed|reset|cut short|shorter than/i, 'download.failed_cut'],
  [/refused|host .*not found|unreachable|timed out|failed to fetch|network/i, 'download.failed_unreachable'],
];

/** The sentence that tells what went wrong, by the host's (or the network's) text of the failure. */
export function failureKey(reason: string): DownloadFailureKey {
  return KINDS.find(([pattern]) => pattern.test(reason))?.[1] ?? 'download.langue_download_failed';
}

const LONGEST_DETAIL = 160;

/** The host's own text, shown under the sentence when it is one short line; nothing otherwise. */
export function failureDetail(reason: string): string | undefined {
  const line = reason.trim();
  return line !== '' && line.length <= LONGEST_DETAIL && !/[\r\n]/.test(line) ? line : undefined;
}

/**
 * What the reader is told: one translated sentence, and the host's line when it reads as one and
 * says more than the sentence (the host's own sentence, in English, is not told twice).
 */
export function describeFailure(t: TFunction, reason: string): { readonly sentence: string; readonly detail: string | undefined } {
  const sentence = t(failureKey(reason));
  const detail = failureDetail(reason);
  return { sentence, detail: detail === sentence ? undefined : detail };
}
