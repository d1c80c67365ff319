// What a list page hands its PageLoader for the state of its query.
import type { UseQueryResult } from '@tanstack/react-query';

export type LoaderMessageKey = 'home.waiting' | 'home.search_not_found_pred_message';

export interface LoaderState {
  readonly loading: boolean;
  readonly messageKey: LoaderMessageKey;
}

// A cached result stays shown while it is fetched again; a failed query keeps the skeleton. Only
// a query that is actually running says "please wait": a held-back query (no parent chosen yet,
// or the system offline) reads as not available.
export function loaderState(query: Pick<UseQueryResult<unknown>, 'data' | 'isError' | 'isFetching'>): LoaderState {
  return {
    loading: query.data === undefined || query.isError,
    messageKey: query.isFetching ? 'home.waiting' : 'home.search_not_found_pred_message',
  };
}
