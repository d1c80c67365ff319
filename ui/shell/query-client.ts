import { QueryClient } from '@tanstack/react-query';

const RETRY_DELAY_CAP_MS = 30_000;

// The pages rely on these settings (most are TanStack's defaults, written out so that they hold
// even if a default changes): results are out of date at once and fetched again on mount, focus
// and reconnect; a failure is retried 3 times after 1 s, 2 s, 4 s...; unused results go after
// 5 minutes; while offline, new fetches wait for the network.
export function createQueryClient(): QueryClient {
  return new QueryClient({
    defaultOptions: {
      queries: {
        retry: 3,
        retryDelay: (failureCount) => Math.min(1000 * 2 ** failureCount, RETRY_DELAY_CAP_MS),
        staleTime: 0,
        gcTime: 5 * 60 * 1000,
        refetchOnMount: true,
        refetchOnWindowFocus: true,
        refetchOnReconnect: true,
        networkMode: 'online',
      },
    },
  });
}
