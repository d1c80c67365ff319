import { ChevronFirst, ChevronLast, CircleX, Pause, Play, Repeat, Repeat1, Volume2, VolumeX } from 'lucide-react';
import { useEffect, useRef, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import AudioPlayer from 'react-h5-audio-player';
import 'react-h5-audio-player/lib/styles.css';
import { cn } from '../components/cn';
import { IconButton } from '../components/icon-button';
import { useLanguage } from '../i18n/language-provider';
import { ConfirmDialog } from '../shell/confirm-dialog';
import { itemType, useAudioPlayer, type RepeatMode } from './audio-player-provider';
import './audio-player-bar.css';

const TITLE_LENGTH = 50;

/** The title as the bar shows it: its first 50 characters, then "..." when it is longer. */
export function shortTitle(title: string): string {
  const characters = [...title];
  return characters.length > TITLE_LENGTH ? `${characters.slice(0, TITLE_LENGTH).join('')}...` : title;
}

const NEXT_MODE: Record<RepeatMode, RepeatMode> = { none: 'one', one: 'all', all: 'none' };
const MODE_LABEL: Record<RepeatMode, string> = { none: 'button.repeat_off', one: 'button.repeat_one', all: 'button.repeat_all' };

// Off is the plain icon, dimmed; "one" the icon with its 1; "all" the plain icon, lit.
function RepeatButton() {
  const { t } = useTranslation();
  const { repeatMode, setRepeatMode } = useAudioPlayer();
  const Icon = repeatMode === 'one' ? Repeat1 : Repeat;
  return (
    <IconButton
      label={t(MODE_LABEL[repeatMode])}
      tooltipSide="top"
      onClick={() => setRepeatMode(NEXT_MODE[repeatMode])}
      className={cn('player-bar-button', repeatMode === 'none' ? 'opacity-45' : 'bg-ocean/15')}
      data-repeat-mode={repeatMode}
    >
      <Icon className="size-5" />
    </IconButton>
  );
}

// The room the bar takes at the bottom of the window, so that the end of a page can scroll above it.
function useBarHeight(bar: HTMLElement | null) {
  useEffect(() => {
    if (!bar) return;
    const root = document.documentElement;
    const observer = new ResizeObserver(() => root.style.setProperty('--player-height', `${bar.offsetHeight}px`));
    observer.observe(bar);
    return () => {
      observer.disconnect();
      root.style.removeProperty('--player-height');
    };
  }, [bar]);
}

function Icon({ children }: { children: ReactNode }) {
  return <span className="flex size-full items-center justify-center">{children}</span>;
}

/** The player at the bottom right of the window, while an item is current. */
export function AudioPlayerBar() {
  const { t } = useTranslation();
  const { lng } = useLanguage();
  const player = useAudioPlayer();
  const { audioUrl, playedAudioUrl, audioTitle, albumId, autoPlay, repeatMode, audioRef, setAudio, setPlay, playNext, playPrevious } = player;
  const widget = useRef<AudioPlayer>(null);
  const [bar, setBar] = useState<HTMLElement | null>(null);
  const [stopping, setStopping] = useState(false);
  const shown = Boolean(audioUrl) && playedAudioUrl !== '';
  useBarHeight(shown ? bar : null);

  useEffect(() => {
    audioRef.current = widget.current?.audio.current ?? null;
    return () => {
      audioRef.current = null;
    };
  });

  if (!audioUrl) return null;
  const type = itemType(albumId, audioTitle);

  const stop = () => {
    audioRef.current?.pause();
    setAudio('', '', 0);
  };

  return (
    <section
      ref={setBar}
      aria-label={t('text.audio_player')}
      hidden={!shown}
      className="player-bar fixed bottom-0 right-0 z-10 border-2 border-solid"
      data-player-bar
    >
      <AudioPlayer
        ref={widget}
        src={playedAudioUrl}
        autoPlay={autoPlay}
        autoPlayAfterSrcChange={autoPlay}
        showSkipControls
        showJumpControls={false}
        showDownloadProgress
        showFilledVolume
        layout="horizontal-reverse"
        onListen={() => setPlay(true)}
        onPlay={() => setPlay(true)}
        onPause={() => setPlay(false)}
        onClickPrevious={() => void playPrevious(lng, type)}
        onClickNext={() => void playNext(lng, type)}
        onEnded={(event) => {
          if (repeatMode !== 'one') {
            void playNext(lng, type);
            return;
          }
          const audio = event.target as HTMLAudioElement;
          audio.currentTime = 0;
          audio.play().catch((error: unknown) => console.error('Lecture impossible :', error));
        }}
        customAdditionalControls={[
          <span key="title" dir="auto" title={audioTitle} className="player-bar-title" data-player-title>
            {shortTitle(audioTitle)}
          </span>,
          <IconButton key="stop" label={t('button.stop')} tooltipSide="top" onClick={() => setStopping(true)} className="player-bar-button" data-player-stop>
            <CircleX className="size-5" />
          </IconButton>,
          <RepeatButton key="repeat" />,
        ]}
        customIcons={{
          play: <Icon><Play className="size-7" fill="currentColor" /></Icon>,
          pause: <Icon><Pause className="size-7" fill="currentColor" /></Icon>,
          previous: <Icon><ChevronFirst className="size-7" /></Icon>,
          next: <Icon><ChevronLast className="size-7" /></Icon>,
          volume: <Icon><Volume2 className="size-5" /></Icon>,
          volumeMute: <Icon><VolumeX className="size-5" /></Icon>,
        }}
        i18nAriaLabels={{
          player: t('text.audio_player'),
          progressControl: t('text.audio_position'),
          volumeControl: t('button.volume'),
          play: t('button.play'),
          pause: t('button.pause'),
          previous: t('button.previous'),
          next: t('button.next'),
          volume: t('button.mute'),
          volumeMute: t('button.unmute'),
        }}
      />
      <ConfirmDialog
        open={stopping}
        onOpenChange={setStopping}
        message={t('alert.stop_playing')}
        closeOnly={false}
        onConfirm={stop}
      />
    </section>
  );
}
