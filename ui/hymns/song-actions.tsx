import { useQuery } from '@tanstack/react-query';
import { CirclePlus } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { cn } from '../components/cn';
import { IconButton, ROUND_ICON_BUTTON } from '../components/icon-button';
import { useLanguage } from '../i18n/language-provider';
import { MediaActionButtons } from '../player/media-action-buttons';
import { albumQueryOptions, type Song } from './hymn-queries';
import { LyricsDialog } from './lyrics-dialog';

/**
 * A song's actions: play and download when it has a recording (the download turns orange once the
 * file is on disk), and the lyrics when it has some. A song with neither has none.
 */
export function SongActions({ song }: { song: Song }) {
  const { t } = useTranslation();
  const { lng } = useLanguage();
  const [lyricsOpen, setLyricsOpen] = useState(false);
  // Only the lyrics dialog and its PDF name the album; a failed lookup leaves it unnamed.
  const { data: album } = useQuery(albumQueryOptions(lng, song.content ? song.album_id : null));

  if (!song.audio && !song.content) return null;
  return (
    <span className="inline-flex items-center gap-0.5" data-song-actions>
      {song.audio && <MediaActionButtons record={song} type="Hymns" />}
      {song.content && (
        <>
          <IconButton
            label={t('button.see_more')}
            onClick={() => setLyricsOpen(true)}
            className={cn(ROUND_ICON_BUTTON, 'text-accent')}
            data-lyrics-button
          >
            <CirclePlus className="size-5" />
          </IconButton>
          <LyricsDialog open={lyricsOpen} onOpenChange={setLyricsOpen} song={song} album={album} />
        </>
      )}
    </span>
  );
}
