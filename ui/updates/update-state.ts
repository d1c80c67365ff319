// The update control's state and its two actions, check and install, over the host's updater.
import { useCallback, useEffect, useRef, useState } from 'react';
import { invoke, listen } from '../host/bridge';

/** A newer release, as the host's `updater|check` answers it. */
export interface FoundUpdate {
  readonly version: string;
  readonly currentVersion?: string;
  readonly date?: string | null;
  readonly body?: string | null;
}

export type UpdateStatus = 'idle' | 'checking' | 'downloading' | 'finished' | 'error';

export interface UpdateState {
  /** what the last successful check found */
  readonly update: FoundUpdate | null;
  /** the installation's download, 0 to 100 */
  readonly progress: number;
  readonly updateStatus: UpdateStatus;
  /** the last error's text; kept until the control is mounted anew */
  readonly error: string | null;
}

// The control checks as it mounts.
const MOUNTED_STATE: UpdateState = { update: null, progress: 0, updateStatus: 'checking', error: null };

/** The host's `update_download_progress` events, in order: Started, Progress..., Finished. */
export type UpdateProgressEvent =
  | { readonly event: 'Started'; readonly data?: { readonly contentLength?: number | null } }
  | { readonly event: 'Progress'; readonly data?: { readonly chunkLength?: number } }
  | { readonly event: 'Finished' };

export const PROGRESS_EVENT = 'update_download_progress';

/** Percent of the package received. Without a size announced it stays at 0 until the end. */
export function downloadPercent(downloaded: number, total: number): number {
  return total > 0 ? Math.min(100, Math.round((downloaded / total) * 100)) : 0;
}

/** The bar starts one fifth full and is full from 80 % on. */
export const progressBarValue = (progress: number) => Math.min(progress + 20, 100);

function checkErrorText(error: unknown): string {
  if (typeof error === 'string' && error !== '') return error;
  if (error instanceof Error && error.message !== '') return error.message;
  return 'Failed to check updates';
}

function installErrorText(error: unknown): string {
  if (typeof error === 'string') return error;
  return JSON.stringify(error instanceof Error ? { name: error.name, message: error.message } : error, null, 2) ?? String(error);
}

const positive = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) && value > 0 ? value : 0);

/** The state of one mounted control; it checks once on mount. */
export function useUpdateState() {
  const [state, setState] = useState(MOUNTED_STATE);
  const held = useRef<FoundUpdate | null>(null);
  const change = useCallback((patch: Partial<UpdateState>) => setState((previous) => ({ ...previous, ...patch })), []);

  // Asks the host; the status already says "checking".
  const askHost = useCallback(
    () =>
      invoke<FoundUpdate | null>('updater|check').then(
        (found) => {
          if (found) {
            console.log(`found update ${found.version} from ${found.date} with notes ${found.body} to update at ${found.currentVersion} version`);
          }
          held.current = found ?? null;
          change({ update: found ?? null, updateStatus: 'idle' });
        },
        (error: unknown) => {
          // The update found before stays.
          console.error('checking for updates error from server...', error);
          change({ error: checkErrorText(error), updateStatus: 'error' });
        },
      ),
    [change],
  );

  // While the package downloads and installs, the status stays with the installation: a check
  // would show the install button again beside it.
  const installing = useRef(false);
  const check = useCallback(async () => {
    if (installing.current) return;
    change({ updateStatus: 'checking' });
    await askHost();
  }, [change, askHost]);

  const install = useCallback(async () => {
    if (!held.current || installing.current) return;
    installing.current = true;
    change({ updateStatus: 'downloading', progress: 0 });
    let downloaded = 0;
    let total = 0;
    let unlisten: (() => void) | undefined;
    try {
      unlisten = await listen<UpdateProgressEvent | null>(PROGRESS_EVENT, (payload) => {
        if (payload?.event === 'Started') total = positive(payload.data?.contentLength);
        else if (payload?.event === 'Progress') {
          downloaded += positive(payload.data?.chunkLength);
          change({ progress: downloadPercent(downloaded, total) });
        } else if (payload?.event === 'Finished') change({ progress: 100, updateStatus: 'finished' });
      });
      await invoke('updater|download_and_install');
      await invoke('process|restart');
    } catch (error) {
      console.error('updater logs', error);
      installing.current = false;
      change({ error: installErrorText(error), updateStatus: 'error' });
    } finally {
      unlisten?.();
    }
  }, [change]);

  useEffect(() => {
    void askHost();
  }, [askHost]);

  return { ...state, check, install };
}
