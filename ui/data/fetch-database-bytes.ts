import { progressOf, type ProgressListener } from './download-progress';

export interface FetchControls {
  readonly onProgress?: ProgressListener;
  readonly isCancelled?: () => boolean;
}

interface SignedAddress {
  readonly download_url?: unknown;
}

// The "t" parameter and no-store keep every cache out of the way.
async function signedFileAddress(address: string): Promise<string> {
  const response = await fetch(`${address}?t=${Date.now()}`, { cache: 'no-store' });
  if (!response.ok || !response.body) throw new Error('Failed to fetch signed url.');
  const { download_url } = (await response.json()) as SignedAddress;
  if (typeof download_url !== 'string') throw new Error('The answer carries no download_url.');
  return download_url;
}

function joined(chunks: readonly Uint8Array[], length: number): Uint8Array {
  const bytes = new Uint8Array(length);
  let offset = 0;
  for (const chunk of chunks) {
    bytes.set(chunk, offset);
    offset += chunk.length;
  }
  return bytes;
}

// The whole database file in memory; only a body exactly as long as announced comes back.
export async function fetchDatabaseBytes(
  address: string,
  { onProgress, isCancelled }: FetchControls,
): Promise<Uint8Array> {
  const response = await fetch(await signedFileAddress(address), { cache: 'no-store' });
  if (!response.ok || !response.body) throw new Error('Failed to fetch file.');
  const header = response.headers.get('Content-Length');
  if (header === null) throw new Error('No content-length header in response.');
  const length = Number(header);

  const reader = response.body.getReader();
  const chunks: Uint8Array[] = [];
  let received = 0;
  for (;;) {
    if (isCancelled?.()) {
      await reader.cancel();
      throw new Error('Download cancelled by user.');
    }
    const { done, value } = await reader.read();
    if (done) break;
    chunks.push(value);
    received += value.length;
    onProgress?.(progressOf(received, length));
  }
  if (received !== length)
    throw new Error(`Incomplete download: ${received} of ${length} bytes arrived.`);
  return joined(chunks, received);
}
