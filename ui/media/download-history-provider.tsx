import { createContext, useCallback, useContext, useMemo, useState, type ReactNode } from 'react';
import {
  readHistory,
  removeHistory,
  removeModelEntries,
  writeHistory,
  type DownloadHistoryEntry,
} from './download-history';

export interface DownloadHistoryView {
  /** the stored list as last read */
  readonly history: readonly DownloadHistoryEntry[];
  /** reads the stored list again */
  readonly refreshHistory: () => void;
  /** removes every entry of one item */
  readonly clearHistory: (modelId: number) => void;
  /** removes the whole list */
  readonly clearHistories: () => void;
  readonly setHistory: (history: readonly DownloadHistoryEntry[]) => void;
}

const DownloadHistoryContext = createContext<DownloadHistoryView | null>(null);

// The list lives in local storage, where downloads write it as they report; the view reads it again
// when asked, and renders anew only when the stored text changed.
export function DownloadHistoryProvider({ children }: { children: ReactNode }) {
  const [stored, setStored] = useState(() => ({ text: JSON.stringify(readHistory()), history: readHistory() }));
  const refreshHistory = useCallback(() => {
    const history = readHistory();
    const text = JSON.stringify(history);
    setStored((current) => (current.text === text ? current : { text, history }));
  }, []);
  const clearHistory = useCallback(
    (modelId: number) => {
      removeModelEntries(modelId);
      refreshHistory();
    },
    [refreshHistory],
  );
  const clearHistories = useCallback(() => {
    removeHistory();
    refreshHistory();
  }, [refreshHistory]);
  const setHistory = useCallback(
    (history: readonly DownloadHistoryEntry[]) => {
      writeHistory(history);
      refreshHistory();
    },
    [refreshHistory],
  );
  const view = useMemo(
    () => ({ history: stored.history, refreshHistory, clearHistory, clearHistories, setHistory }),
    [stored.history, refreshHistory, clearHistory, clearHistories, setHistory],
  );
  return <DownloadHistoryContext.Provider value={view}>{children}</DownloadHistoryContext.Provider>;
}

export function useDownloadHistory(): DownloadHistoryView {
  const view = useContext(DownloadHistoryContext);
  if (!view) throw new Error('useDownloadHistory must be used within DownloadHistoryProvider');
  return view;
}
