import { CircleX } from 'lucide-react';
import type { HTMLAttributes } from 'react';
import { useTranslation } from 'react-i18next';
import { cn } from '../components/cn';
import { DialogBox, DialogButton, DialogCloseButton, DialogTitle } from '../components/dialog-box';
import { IconButton } from '../components/icon-button';
import { ProgressBar } from '../components/progress-bar';
import type { DownloadProgressReport } from '../data/download-progress';
import { describeFailure } from './download-failure';

export const NO_PROGRESS: DownloadProgressReport = { percent: 0, downloadSize: 0, totalSize: 0 };

interface DownloadProgressDialogProps extends Omit<HTMLAttributes<HTMLDivElement>, 'title'> {
  readonly open: boolean;
  readonly onOpenChange: (open: boolean) => void;
  readonly title: string;
  readonly progress: DownloadProgressReport;
  /** offers a Close button (for "appLoad", once the download is done) */
  readonly cancel: boolean;
  /** stops the download: the red cross, while it runs */
  readonly stopDownloading?: () => void;
  /** "appLoad": a download the page started by itself, which the reader neither cancels nor leaves */
  readonly type?: 'appLoad';
  /**
   * why the download failed, as the host or the network said it: the heading tells it in one
   * sentence, the bar stops where it was, Close is offered
   */
  readonly failure?: string;
  /** starts the same download again, offered once it has failed */
  readonly onRetry?: () => void;
}

/** How far one download is: every download of the interface shows this dialog. */
export function DownloadProgressDialog({
  open,
  onOpenChange,
  title,
  progress,
  cancel,
  stopDownloading,
  type,
  failure,
  onRetry,
  ...box
}: DownloadProgressDialogProps) {
  const { t } = useTranslation();
  const done = progress.percent === 100;
  const failed = failure !== undefined && !done;
  const ended = done || failed;
  const pageStarted = type === 'appLoad';
  const told = failed ? describeFailure(t, failure) : undefined;
  // A download the page needs is waited for: the dialog stays until it is done.
  const onOpenChangeAllowed = (next: boolean) => {
    if (next || ended || !pageStarted) onOpenChange(next);
  };
  return (
    // Opened, it holds the focus itself: a key pressed at once must not land on the red cross.
    <DialogBox
      open={open}
      onOpenChange={onOpenChangeAllowed}
      focusBox
      data-download-progress={failed ? 'failed' : done ? 'done' : 'running'}
      {...box}
    >
      <DialogTitle dir="auto" className={cn('text-lg font-semibold', failed ? 'text-red-700 dark:text-red-400' : 'text-indigo dark:text-white')}>
        {told ? told.sentence : done ? t('download.langue_is_downloaded') : title}
      </DialogTitle>
      {told?.detail && (
        <p dir="auto" className="break-words text-xs text-muted" data-download-failure-detail>
          {told.detail}
        </p>
      )}
      <div className="flex items-center gap-3">
        <ProgressBar value={progress.percent} failed={failed} />
        {!pageStarted && !ended && (
          <IconButton
            label={t('button.cancel')}
            onClick={() => {
              stopDownloading?.();
              onOpenChange(false);
            }}
            className="size-7 rounded-full text-red-600 transition hover:bg-red-600/10 focus-visible:ring-2 focus-visible:ring-red-600/60 dark:text-red-400"
            data-download-cancel
          >
            <CircleX className="size-5" />
          </IconButton>
        )}
      </div>
      <div className="flex justify-between text-sm tabular-nums text-muted">
        <span data-download-percent>{progress.percent}%</span>
        {progress.totalSize > 0 && <span>{`${progress.downloadSize}M / ${progress.totalSize}M`}</span>}
      </div>
      {((cancel && (!pageStarted || ended)) || (failed && onRetry)) && (
        <div className="flex justify-end gap-2">
          {failed && onRetry && (
            <DialogButton variant="secondary" onClick={onRetry} data-download-retry>
              {t('button.retry')}
            </DialogButton>
          )}
          {cancel && (!pageStarted || ended) && <DialogCloseButton />}
        </div>
      )}
    </DialogBox>
  );
}
