import { onlineManager } from '@tanstack/react-query';
import {
  createContext,
  useCallback,
  useContext,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type MutableRefObject,
  type ReactNode,
} from 'react';
import { useTranslation } from 'react-i18next';
import { useLanguage } from '../i18n/language-provider';
import { adjacentEntry, readHistory } from '../media/download-history';
import { mediaFileTitle, readDownloadedMedia, type MediaType } from '../media/media-layout';
import { ConfirmDialog } from '../shell/confirm-dialog';
import { AudioPlayerBar } from './audio-player-bar';
import { nextSermon, nextSong, previousSermon, previousSong, sermonById, songById, type PlayableRow } from './player-queries';

export type RepeatMode = 'none' | 'one' | 'all';

/** The item the player holds, as a page handed it over. */
interface PlayerItem {
  /** the remote address; empty means no item */
  readonly audioUrl: string | null;
  readonly audioTitle: string;
  readonly audioId: number | undefined;
  readonly albumId: number | undefined;
  readonly autoPlay: boolean;
  /** set when the item came from the download history: next and previous then follow the history */
  readonly fileOriginalName: string;
}

const NO_ITEM: PlayerItem = { audioUrl: null, audioTitle: '', audioId: undefined, albumId: undefined, autoPlay: false, fileOriginalName: '' };

/** Songs have an album; a sermon's title is "<chapter> : <title>"; anything else is a verse's file. */
export function itemType(albumId: number | undefined, title: string): MediaType {
  if (albumId !== undefined && albumId !== null) return 'Hymns';
  return title.includes(' : ') ? 'Sermons' : 'Others';
}

export interface AudioPlayer {
  readonly audioUrl: string | null;
  readonly audioTitle: string;
  readonly audioId: number | undefined;
  readonly albumId: number | undefined;
  readonly autoPlay: boolean;
  /** what the widget plays: the file on disk, else the remote address */
  readonly playedAudioUrl: string;
  readonly play: boolean;
  readonly fileOriginalName: string;
  readonly repeatMode: RepeatMode;
  /** the widget's audio element */
  readonly audioRef: MutableRefObject<HTMLAudioElement | null>;
  readonly setAudio: (
    url: string | null,
    title: string,
    id: number | undefined,
    albumId?: number,
    autoPlay?: boolean,
    fileOriginalName?: string,
  ) => void;
  readonly playNext: (code: string, type: MediaType) => Promise<void>;
  readonly playPrevious: (code: string, type: MediaType) => Promise<void>;
  readonly togglePlayPause: () => void;
  readonly setPlay: (play: boolean) => void;
  readonly setRepeatMode: (mode: RepeatMode) => void;
}

const AudioPlayerContext = createContext<AudioPlayer | null>(null);

const titleOf = (row: PlayableRow, isSong: boolean) => (isSong ? row.title : `${row.chapter ?? ''} : ${row.title}`);

/** One player for the whole interface, with its bar at the bottom of the window. */
export function AudioPlayerProvider({ children }: { children: ReactNode }) {
  const { t } = useTranslation();
  const { lng } = useLanguage();
  const [item, setItem] = useState<PlayerItem>(NO_ITEM);
  const [playedAudioUrl, setPlayedAudioUrl] = useState('');
  const [play, setPlay] = useState(false);
  const [repeatMode, setRepeatMode] = useState<RepeatMode>('none');
  const [offlineAlert, setOfflineAlert] = useState(false);
  const audioRef = useRef<HTMLAudioElement | null>(null);
  // The item current when next was first asked for; kept for the rest of the run.
  const loopStart = useRef<number | undefined>(undefined);
  // The latest state, for next and previous, which run on after the render that started them.
  const latest = useRef({ item, repeatMode });
  const language = useRef(lng);
  useLayoutEffect(() => {
    latest.current = { item, repeatMode };
    language.current = lng;
  });

  const setAudio = useCallback<AudioPlayer['setAudio']>((url, title, id, albumId, autoPlay = false, fileOriginalName = '') => {
    setItem({ audioUrl: url, audioTitle: title, audioId: id, albumId, autoPlay, fileOriginalName });
    // Clearing forgets the address too: the bar built for the next item must not start on the
    // stopped one while the new item's own address is looked for.
    if (!url) setPlayedAudioUrl('');
  }, []);

  const clear = useCallback(() => {
    audioRef.current?.pause();
    setAudio('', '', 0);
  }, [setAudio]);

  // The address to play: the downloaded file first, else the server's while online; offline
  // without the file there is nothing to play. The last item asked for wins.
  const { audioUrl, audioTitle, audioId, albumId, autoPlay } = item;
  useEffect(() => {
    if (!audioId || !audioTitle || !audioUrl) return;
    let current = true;
    readDownloadedMedia(language.current, itemType(albumId, audioTitle), mediaFileTitle(audioTitle), 'mp3').then(
      (address) => current && setPlayedAudioUrl(address),
      () => {
        if (!current) return;
        if (onlineManager.isOnline()) {
          setPlayedAudioUrl(audioUrl);
          return;
        }
        setOfflineAlert(true);
        clear();
      },
    );
    return () => {
      current = false;
    };
  }, [audioUrl, audioTitle, audioId, albumId, autoPlay, clear]);

  // Offline, the next item must be on disk.
  const playable = useCallback(async (code: string, type: MediaType, title: string) => {
    if (onlineManager.isOnline()) return true;
    try {
      await readDownloadedMedia(code, type, mediaFileTitle(title));
      return true;
    } catch {
      setOfflineAlert(true);
      return false;
    }
  }, []);

  const move = useCallback(
    async (direction: 'next' | 'previous', code: string, type: MediaType) => {
      const { item: from, repeatMode: mode } = latest.current;
      if (!from.audioId) return;
      const wrapTo = loopStart.current;
      if (direction === 'next' && wrapTo === undefined) loopStart.current = from.audioId;

      if (from.fileOriginalName) {
        const entry = adjacentEntry(readHistory(), from.audioId, direction);
        if (entry)
          setItem({ ...from, audioUrl: entry.url, autoPlay: true, audioTitle: entry.fileOriginalName, albumId: entry.albumId, audioId: entry.modelId });
        return;
      }

      const song = from.albumId !== undefined && from.albumId !== null ? from.albumId : undefined;
      let row: PlayableRow | undefined;
      if (direction === 'previous') row = song !== undefined ? await previousSong(code, song, from.audioId) : await previousSermon(code, from.audioId);
      else {
        row = song !== undefined ? await nextSong(code, song, from.audioId) : await nextSermon(code, from.audioId);
        if (!row && mode === 'all' && wrapTo !== undefined)
          row = song !== undefined ? await songById(code, song, wrapTo) : await sermonById(code, wrapTo);
      }
      if (!row?.audio) return;
      const title = titleOf(row, song !== undefined);
      if (!(await playable(code, type, title))) return;
      setItem({ audioUrl: row.audio, autoPlay: true, audioTitle: title, albumId: row.album_id, audioId: row.id, fileOriginalName: '' });
    },
    [playable],
  );

  const playNext = useCallback(
    (code: string, type: MediaType) => move('next', code, type).catch((error: unknown) => console.error('🔥 ERREUR dans findNextSong :', error)),
    [move],
  );
  const playPrevious = useCallback(
    (code: string, type: MediaType) => move('previous', code, type).catch((error: unknown) => console.error('🔥 ERREUR dans findPreviousSong :', error)),
    [move],
  );

  const togglePlayPause = useCallback(() => {
    const audio = audioRef.current;
    if (!audio) return;
    if (audio.paused) audio.play().catch((error: unknown) => console.error('Lecture impossible :', error));
    else audio.pause();
  }, []);

  const player = useMemo<AudioPlayer>(
    () => ({
      ...item,
      playedAudioUrl,
      play,
      repeatMode,
      audioRef,
      setAudio,
      playNext,
      playPrevious,
      togglePlayPause,
      setPlay,
      setRepeatMode,
    }),
    [item, playedAudioUrl, play, repeatMode, setAudio, playNext, playPrevious, togglePlayPause],
  );

  return (
    <AudioPlayerContext.Provider value={player}>
      {children}
      <AudioPlayerBar />
      <ConfirmDialog open={offlineAlert} onOpenChange={setOfflineAlert} message={t('alert.cannot_download')} />
    </AudioPlayerContext.Provider>
  );
}

export function useAudioPlayer(): AudioPlayer {
  const player = useContext(AudioPlayerContext);
  if (!player) throw new Error('useAudioPlayer must be used within AudioPlayerProvider');
  return player;
}
