import { QueryClientProvider } from '@tanstack/react-query';
import { act, cleanup, render } from '@testing-library/react';
import type { ReactElement, ReactNode } from 'react';
import type { MockInstance } from 'vitest';
import { LanguageProvider } from '../i18n/language-provider';
import { DownloadHistoryProvider } from '../media/download-history-provider';
import { AudioPlayerProvider } from '../player/audio-player-provider';
import { createQueryClient } from '../shell/query-client';
import type { FakeHost } from './fake-host';
import { resetApp, stubResizeObserver } from './test-app';

/** The download history and the player, which every page with media buttons needs, as the app nests them. */
export function MediaProviders({ children }: { children: ReactNode }) {
  return (
    <DownloadHistoryProvider>
      <AudioPlayerProvider>{children}</AudioPlayerProvider>
    </DownloadHistoryProvider>
  );
}

export interface MediaElementSpies {
  readonly play: MockInstance<HTMLMediaElement['play']>;
  readonly pause: MockInstance<HTMLMediaElement['pause']>;
}

/** jsdom plays nothing and lays nothing out: the audio element's play and pause, watched. */
export function stubMediaElements(): MediaElementSpies {
  stubResizeObserver();
  return {
    play: vi.spyOn(HTMLMediaElement.prototype, 'play').mockResolvedValue(),
    pause: vi.spyOn(HTMLMediaElement.prototype, 'pause').mockImplementation(() => {}),
  };
}

/** Renders `ui` in French inside the query cache and the media providers. */
export function renderWithMedia(ui: ReactElement) {
  localStorage.setItem('defauttLangue', JSON.stringify({ name: 'Français', lang: 'fr-fr', tr: 'fr' }));
  return render(
    <LanguageProvider>
      <QueryClientProvider client={createQueryClient()}>
        <MediaProviders>{ui}</MediaProviders>
      </QueryClientProvider>
    </LanguageProvider>,
  );
}

/** Ends a media test: the tree, the host, the spies, the stored state, and the network back on. */
export function endMediaTest(host: FakeHost) {
  cleanup();
  host.dispose();
  vi.restoreAllMocks();
  resetApp();
  act(() => void window.dispatchEvent(new Event('online')));
}

/** The system reports no network from now on; `endMediaTest` turns it back on. */
export function goOffline() {
  vi.spyOn(navigator, 'onLine', 'get').mockReturnValue(false);
  act(() => void window.dispatchEvent(new Event('offline')));
}
