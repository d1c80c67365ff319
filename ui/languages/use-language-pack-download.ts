import { useCallback, useRef, useState } from 'react';
import { databaseDownloadAddress } from '../data/content-api';
import { downloadDatabase } from '../data/download-database';
import type { DownloadProgressReport } from '../data/download-progress';
import { NO_PROGRESS } from '../media/download-progress-dialog';
import { recordInstalledRelease, type ReleaseRecord } from './release-records';

interface DialogState {
  readonly open: boolean;
  readonly progress: DownloadProgressReport;
  /** why the download the dialog follows failed, as the host said it */
  readonly failure?: string;
  /** what the dialog follows, to start it again */
  readonly code?: string;
  readonly update?: ReleaseRecord | null;
}

const CLOSED: DialogState = { open: false, progress: NO_PROGRESS };

/** The languages whose last download failed, each with why: the menu offers them again. */
export type FailedDownloads = Readonly<Record<string, string>>;

/**
 * The language menu's downloads and its one progress dialog: a download or update of a language
 * database, with a cancel flag that the next download clears. `onInstalled` runs once the file
 * is in place (the dialog shows 100 %), after the release given (or, for a language new here, the
 * present time) is recorded as installed. A failed download is kept, with why, until the same
 * language is downloaded again.
 */
export function useLanguagePackDownload(onInstalled: (code: string) => void) {
  const [dialog, setDialog] = useState(CLOSED);
  const [failed, setFailed] = useState<FailedDownloads>({});
  const cancelled = useRef(false);
  // The dialog follows the latest download; an earlier one left to run in the background still
  // records its release and reloads the rows when it ends.
  const latest = useRef(0);

  const start = useCallback(
    async (code: string, update: ReleaseRecord | null) => {
      cancelled.current = false;
      const download = ++latest.current;
      const show = (change: Partial<DialogState>) => {
        if (download === latest.current) setDialog((current) => ({ ...current, ...change }));
      };
      setDialog({ open: true, progress: NO_PROGRESS, code, update });
      setFailed((others) => Object.fromEntries(Object.entries(others).filter(([each]) => each !== code)));
      const outcome = await downloadDatabase(
        databaseDownloadAddress(code),
        code,
        false,
        (progress) => {
          show({ progress });
          if (progress.percent !== 100) return;
          // A language new here has the latest release: without a record, any release listed
          // for it would count as newer than the file just downloaded.
          recordInstalledRelease(update ?? { langue: code, updated_at: new Date().toISOString() });
          onInstalled(code);
        },
        () => cancelled.current,
      );
      // The downloader logged it; the old file, if any, stays in use, and what came is kept.
      if (typeof outcome === 'object') {
        setFailed((others) => ({ ...others, [code]: outcome.failed }));
        show({ failure: outcome.failed });
      }
    },
    [onInstalled],
  );
  const retry = useCallback(() => {
    if (dialog.code !== undefined) void start(dialog.code, dialog.update ?? null);
  }, [dialog.code, dialog.update, start]);
  const cancel = useCallback(() => {
    cancelled.current = true;
  }, []);
  const close = useCallback(() => setDialog((current) => ({ ...current, open: false })), []);
  return { ...dialog, failed, start, retry, cancel, close };
}
