import { useCallback, useRef, useState } from 'react';
import { databaseDownloadAddress } from '../data/content-api';
import { downloadDatabase } from '../data/download-database';
import type { DownloadProgressReport } from '../data/download-progress';
import { NO_PROGRESS } from '../media/download-progress-dialog';
import { recordInstalledRelease, type ReleaseRecord } from './release-records';

interface DialogState {
  readonly open: boolean;
  readonly progress: DownloadProgressReport;
  readonly failed: boolean;
}

const CLOSED: DialogState = { open: false, progress: NO_PROGRESS, failed: false };

/**
 * The language menu's downloads and its one progress dialog: a download or update of a language
 * database, with a cancel flag that the next download clears. `onInstalled` runs once the file
 * is in place (the dialog shows 100 %), after the release given (or, for a language new here, the
 * present time) is recorded as installed.
 */
export function useLanguagePackDownload(onInstalled: (code: string) => void) {
  const [dialog, setDialog] = useState(CLOSED);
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
      setDialog({ open: true, progress: NO_PROGRESS, failed: false });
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
      // The downloader logged why; the old file, if any, stays in use.
      if (outcome === 'failed') show({ failed: true });
    },
    [onInstalled],
  );
  const cancel = useCallback(() => {
    cancelled.current = true;
  }, []);
  const close = useCallback(() => setDialog((current) => ({ ...current, open: false })), []);
  return { ...dialog, start, cancel, close };
}
