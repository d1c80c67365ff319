import { onlineManager, QueryClient } from '@tanstack/react-query';
import { isNetworkFailure } from '../data/network-failure';

const NETWORK_RETRIES = 3;
const RETRY_DELAY_CAP_MS = 30_000;

/**
 * Whether a failed query is worth another try: only a failure on the network (a database that
 * could not be downloaded), at most three times. A missing sermon, a broken record or a failing
 * statement would fail the same way again, so the reader is told at once.
 */
export function shouldRetry(failureCount: number, error: unknown): boolean {
  return isNetworkFailure(error) && failureCount < NETWORK_RETRIES;
}

// Offline, there is nothing to wait for: the retry pauses at once, so the page can say so, and
// goes on as soon as the network is back.
function retryDelay(failureCount: number): number {
  return onlineManager.isOnline() ? Math.min(1000 * 2 ** failureCount, RETRY_DELAY_CAP_MS) : 0;
}

// Every page query reads a database on this machine, so it runs offline too ("offlineFirst"); only
// its retries, which are for the download inside the opener, wait for the network to come back,
// and meanwhile the query is "paused". Results are out of date at once and fetched again on
// mount, focus and reconnect; retries come after 1 s, 2 s, 4 s; unused results go after 5 minutes.
export function createQueryClient(): QueryClient {
  // The engine's own word at start; the online and offline events keep it up to date.
  onlineManager.setOnline(navigator.onLine);
  return new QueryClient({
    defaultOptions: {
      queries: {
        retry: shouldRetry,
        retryDelay,
        staleTime: 0,
        gcTime: 5 * 60 * 1000,
        refetchOnMount: true,
        refetchOnWindowFocus: true,
        refetchOnReconnect: true,
        networkMode: 'offlineFirst',
      },
    },
  });
}
