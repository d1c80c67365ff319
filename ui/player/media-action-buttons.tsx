import { onlineManager } from '@tanstack/react-query';
import { CirclePause, CirclePlay } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { cn } from '../components/cn';
import { IconButton, ROUND_ICON_BUTTON } from '../components/icon-button';
import { useLanguage } from '../i18n/language-provider';
import { DownloadButton } from '../media/download-button';
import { mediaFileTitle, readDownloadedMedia } from '../media/media-layout';
import { useMediaOnDisk } from '../media/media-on-disk';
import { slugifyFileName } from '../media/slugify-file-name';
import { ConfirmDialog } from '../shell/confirm-dialog';
import { useAudioPlayer } from './audio-player-provider';

/** A sermon or a song with a recording, as the buttons need it. */
export interface RecordedItem {
  readonly id: number;
  readonly title: string;
  /** sermons only */
  readonly chapter?: string;
  readonly audio?: string | null;
  /** songs only */
  readonly album_id?: number | null;
}

interface MediaActionButtonsProps {
  readonly record: RecordedItem;
  readonly type: 'Sermons' | 'Hymns';
  /** on a dark background (a chosen row): the idle icons are white */
  readonly inverted?: boolean;
  /**
   * Inside a list the keyboard chooses the row as one stop; the chosen item's buttons are then
   * reached in the reader's heading, so the row's own stay for the pointer.
   */
  readonly outOfTabOrder?: boolean;
  readonly className?: string;
}

/**
 * Play (or pause, once it is the player's item) and download, for a sermon or a song that has a
 * recording. Both icons turn orange: play while the player holds this item, download once the
 * file is on disk.
 */
export function MediaActionButtons({
  record,
  type,
  inverted = false,
  outOfTabOrder = false,
  className,
}: MediaActionButtonsProps) {
  const { t } = useTranslation();
  const { lng } = useLanguage();
  const player = useAudioPlayer();
  const [offline, setOffline] = useState(false);
  const title = type === 'Sermons' ? `${record.chapter ?? ''} : ${record.title}` : record.title;
  const albumId = type === 'Hymns' ? (record.album_id ?? undefined) : undefined;
  const downloaded = useMediaOnDisk(lng, type, mediaFileTitle(title));
  const current = Boolean(record.audio) && record.audio === player.audioUrl && player.playedAudioUrl !== '';

  const start = async () => {
    if (!onlineManager.isOnline()) {
      try {
        await readDownloadedMedia(lng, type, mediaFileTitle(title));
      } catch {
        setOffline(true);
        return;
      }
    }
    if (record.audio) player.setAudio(record.audio, title, record.id, albumId, true);
  };

  const PlayIcon = current && player.play ? CirclePause : CirclePlay;
  const idle = inverted ? 'text-white' : 'text-accent';
  const tabIndex = outOfTabOrder ? -1 : undefined;
  return (
    <span className={cn('inline-flex items-center gap-0.5', className)} data-media-actions>
      <IconButton
        label={t(current && player.play ? 'button.pause' : 'button.play')}
        onClick={current ? player.togglePlayPause : () => void start()}
        tabIndex={tabIndex}
        className={cn(ROUND_ICON_BUTTON, current ? 'text-orange-500' : idle)}
        data-play-button
        data-current={current || undefined}
      >
        <PlayIcon className="size-5" />
      </IconButton>
      {record.audio && (
        <DownloadButton
          item={{
            url: record.audio,
            fileName: slugifyFileName(mediaFileTitle(title)),
            type,
            modelId: record.id,
            albumId,
            displayName: title,
          }}
          downloaded={downloaded}
          className={downloaded ? undefined : idle}
          tabIndex={tabIndex}
        />
      )}
      <ConfirmDialog open={offline} onOpenChange={setOffline} message={t('alert.cannot_download')} />
    </span>
  );
}
