import type { ReactNode } from 'react';
import { DownloadHistoryProvider } from '../media/download-history-provider';
import { AudioPlayerProvider } from '../player/audio-player-provider';

/** The download history and the player, which every page with media buttons needs, as the app nests them. */
export function MediaProviders({ children }: { children: ReactNode }) {
  return (
    <DownloadHistoryProvider>
      <AudioPlayerProvider>{children}</AudioPlayerProvider>
    </DownloadHistoryProvider>
  );
}
