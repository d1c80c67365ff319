import { useCallback, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { DialogBox, DialogCloseButton, DialogTitle } from '../../components/dialog-box';
import type { DownloadProgressReport, ProgressListener } from '../../data/download-progress';

const NOTHING_YET: DownloadProgressReport = { percent: 0, downloadSize: 0, totalSize: 0 };

// The reader's first read of a language downloads its database. The page started it itself, so
// there is nothing to cancel: the dialog only tells how far it is, and closes once it is done.
export function useLanguageDownload() {
  const [state, setState] = useState({ open: false, progress: NOTHING_YET });
  const onProgress: ProgressListener = useCallback((progress) => setState({ open: true, progress }), []);
  const close = useCallback(() => setState((current) => ({ ...current, open: false })), []);
  return { ...state, onProgress, close };
}

interface LanguageDownloadDialogProps {
  readonly open: boolean;
  readonly progress: DownloadProgressReport;
  readonly onClose: () => void;
}

export function LanguageDownloadDialog({ open, progress, onClose }: LanguageDownloadDialogProps) {
  const { t } = useTranslation();
  const done = progress.percent === 100;
  const onOpenChange = (next: boolean) => {
    if (!next && done) onClose();
  };
  return (
    <DialogBox open={open} onOpenChange={onOpenChange} data-language-download>
      <DialogTitle className="text-lg font-semibold text-indigo dark:text-white">
        {t(done ? 'download.langue_is_downloaded' : 'download.waiting_for_downloaded_langue')}
      </DialogTitle>
      <div
        role="progressbar"
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={progress.percent}
        className="h-2.5 overflow-hidden rounded-full bg-ocean/20 dark:bg-white/20"
      >
        <div
          className="h-full rounded-full bg-ocean transition-[width] duration-300 dark:bg-white"
          style={{ width: `${progress.percent}%` }}
        />
      </div>
      <div className="flex justify-between text-sm tabular-nums text-muted">
        <span>{progress.percent}%</span>
        {progress.totalSize > 0 && <span>{`${progress.downloadSize}M / ${progress.totalSize}M`}</span>}
      </div>
      {done && (
        <div className="flex justify-end">
          <DialogCloseButton />
        </div>
      )}
    </DialogBox>
  );
}
