import { QueryClientProvider } from '@tanstack/react-query';
import { useState, type ReactNode } from 'react';
import { RouterProvider } from 'react-router/dom';
import { LanguageProvider } from '../i18n/language-provider';
import { DownloadHistoryProvider } from '../media/download-history-provider';
import { AudioPlayerProvider } from '../player/audio-player-provider';
import { SermonProvider } from '../sermons/sermon-provider';
import { preloadLandingImages } from '../routes/landing';
import { createQueryClient } from './query-client';
import { createAppRouter } from './router';
import { SidebarProvider } from './sidebar';
import { repairStoredState } from './stored-state';
import { ThemeProvider } from './theme';

// The router starts resolving the current path when it is created: after the splash.
function AppRouter() {
  const [router] = useState(createAppRouter);
  return <RouterProvider router={router} />;
}

function QueryCache({ children }: { children: ReactNode }) {
  const [queryClient] = useState(createQueryClient);
  return <QueryClientProvider client={queryClient}>{children}</QueryClientProvider>;
}

// What the splash can do before the interface shows: local storage put right before any provider
// reads it, the first page's pictures.
export function prepare() {
  repairStoredState();
  preloadLandingImages();
}

// Application-wide state, from the outside in; each provider may use the ones around it. The
// error boundary and the start-up splash are around it (main.tsx).
export function App() {
  return (
    <LanguageProvider>
      <QueryCache>
        <DownloadHistoryProvider>
          <AudioPlayerProvider>
            <ThemeProvider>
              <SermonProvider>
                <SidebarProvider>
                  <AppRouter />
                </SidebarProvider>
              </SermonProvider>
            </ThemeProvider>
          </AudioPlayerProvider>
        </DownloadHistoryProvider>
      </QueryCache>
    </LanguageProvider>
  );
}
