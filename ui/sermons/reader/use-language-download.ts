import { useCallback, useState } from 'react';
import type { ProgressListener } from '../../data/download-progress';
import { NO_PROGRESS } from '../../media/download-progress-dialog';

// The reader's first read of a language downloads its database: its progress opens the dialog,
// which the reader closes once the download is done.
export function useLanguageDownload() {
  const [state, setState] = useState({ open: false, progress: NO_PROGRESS });
  const onProgress: ProgressListener = useCallback((progress) => setState({ open: true, progress }), []);
  const close = useCallback(() => setState((current) => ({ ...current, open: false })), []);
  return { ...state, onProgress, close };
}
