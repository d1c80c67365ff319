import { onlineManager, useQueryClient } from '@tanstack/react-query';
import { Download } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { cn } from '../components/cn';
import { IconButton, ROUND_ICON_BUTTON } from '../components/icon-button';
import { useLanguage } from '../i18n/language-provider';
import { ConfirmDialog } from '../shell/confirm-dialog';
import { useDownloadHistory } from './download-history-provider';
import { reasonOf } from '../host/download-events';
import { cancelDownload, DOWNLOAD_CANCELLED, downloadMedia } from './download-media';
import { DownloadProgressDialog, NO_PROGRESS } from './download-progress-dialog';
import type { MediaType } from './media-layout';
import { refreshMediaOnDisk } from './media-on-disk';

export interface DownloadItem {
  readonly url: string;
  /** after the file-name rule */
  readonly fileName: string;
  readonly type: MediaType;
  readonly modelId: number;
  readonly albumId?: number;
  readonly displayName: string;
}

interface DownloadButtonProps {
  readonly item: DownloadItem;
  /** the item's recording is already on disk: the face turns orange */
  readonly downloaded: boolean;
  readonly className?: string;
  readonly tabIndex?: number;
}

/** Downloads an item's recording into the media tree, showing its progress; offline it says why it cannot. */
export function DownloadButton({ item, downloaded, className, tabIndex }: DownloadButtonProps) {
  const { t } = useTranslation();
  const { lng } = useLanguage();
  const queryClient = useQueryClient();
  const { clearHistory, refreshHistory } = useDownloadHistory();
  const [offline, setOffline] = useState(false);
  const [dialogOpen, setDialogOpen] = useState(false);
  const [progress, setProgress] = useState(NO_PROGRESS);
  const [failure, setFailure] = useState<string>();

  const start = () => {
    if (!onlineManager.isOnline()) {
      setOffline(true);
      return;
    }
    setProgress(NO_PROGRESS);
    setFailure(undefined);
    setDialogOpen(true);
    const { url, type, fileName, modelId, displayName, albumId } = item;
    downloadMedia({ code: lng, url, type, fileName, modelId, displayName, albumId, onProgress: setProgress })
      // Once the file is in place (the host answers after the rename; the last piece already
      // reports 100 %) every "is it downloaded?" check looks again.
      .then(() => refreshMediaOnDisk(queryClient))
      .catch((error: unknown) => {
        console.error('❌ Download failed:', error);
        const reason = reasonOf(error);
        if (reason !== DOWNLOAD_CANCELLED) setFailure(reason);
      })
      .finally(refreshHistory);
    refreshHistory();
  };

  const stop = () => {
    void cancelDownload(item.modelId).then(() => clearHistory(item.modelId));
  };

  return (
    <>
      <IconButton
        label={t('button.download')}
        onClick={start}
        tabIndex={tabIndex}
        className={cn(
          ROUND_ICON_BUTTON,
          downloaded ? 'text-orange-500' : 'text-accent',
          className,
        )}
        data-download-button
        data-downloaded={downloaded || undefined}
      >
        <Download className="size-5" />
      </IconButton>
      {/* Made only while open: every row of a list has this button. */}
      {dialogOpen && (
        <DownloadProgressDialog
          open
          onOpenChange={setDialogOpen}
          title={t('download.waiting_for_downloaded_audio')}
          progress={progress}
          cancel
          stopDownloading={stop}
          failure={failure}
          onRetry={start}
        />
      )}
      {offline && <ConfirmDialog open onOpenChange={setOffline} message={t('alert.cannot_download')} />}
    </>
  );
}
