import { invoke, listen } from './bridge';

/** The payload of the host's "download_progress" events. */
export interface DownloadProgressEvent {
  readonly id: string;
  readonly file_path?: string;
  /** null when the server announced no length */
  readonly percent: number | null;
  readonly downloaded_mb: number;
  readonly total_mb: number;
  /** "Downloading", "Completed", "Cancelled", or { Failed: <message> } */
  readonly status: unknown;
}

/**
 * Runs one of the host's download commands (`download_audio`, `download_database`) and hands
 * `onEvent` the progress events of its id until the call ends. Rejects as the host does.
 */
export async function followHostDownload(
  command: string,
  args: { readonly id: string } & Record<string, unknown>,
  onEvent: (event: DownloadProgressEvent) => void,
): Promise<void> {
  const stopListening = await listen<DownloadProgressEvent>('download_progress', (event) => {
    if (event?.id === args.id) onEvent(event);
  });
  try {
    await invoke(command, args);
  } finally {
    stopListening();
  }
}

/** The message of a failure event ({ Failed: <message> }), else nothing. */
export function failureOf(status: unknown): string | undefined {
  return typeof status === 'object' && status !== null && 'Failed' in status ? String(status.Failed) : undefined;
}

/** The text of a rejection or thrown error, as the host (plain strings) or the page (errors) gave it. */
export function reasonOf(error: unknown): string {
  return error instanceof Error ? error.message : typeof error === 'string' ? error : String(error);
}
