import { existsSync, readFileSync } from 'node:fs';
import { contentFixture } from './content-fixtures';
import { resolveDbInfo } from './db-info-rule';
import { TEST_SETTINGS } from './fake-host';

export interface ContentApiOptions {
  readonly base?: string;
  // Status of the download-url answer, and of the file answer.
  readonly urlStatus?: number;
  readonly fileStatus?: number;
  // Serve the file without a Content-Length header.
  readonly omitLength?: boolean;
  // Served instead of the database file (Content-Length is its length).
  readonly body?: Uint8Array;
  // The body ends after this many bytes while Content-Length announces the whole file.
  readonly cutAfter?: number;
  readonly chunkSize?: number;
  // Runs before each chunk is sent: a test can hold the body back or flip a cancel flag here.
  readonly beforeChunk?: (index: number) => void | Promise<void>;
  // The answer of the release list ("<base>/<code>/langue-releases/all-new-updates"), and its status.
  readonly releases?: unknown;
  readonly releaseStatus?: number;
}

export interface ContentApiRequest {
  readonly url: string;
  readonly init: RequestInit | undefined;
}

export interface ContentApiStub {
  readonly requests: ContentApiRequest[];
  readonly restore: () => void;
}

const FILES = 'https://files.content.test/';

function json(value: unknown, status = 200): Response {
  return new Response(JSON.stringify(value), { status, headers: { 'Content-Type': 'application/json' } });
}

// "common", or a locale code: the database file of the generated fixtures that it names.
function fixturePath(code: string): string | null {
  try {
    const relativePath = code === 'common' ? 'common/common.db' : resolveDbInfo(code, false, 'zefira', 'common').dbpath;
    return existsSync(contentFixture(relativePath)) ? relativePath : null;
  } catch {
    return null;
  }
}

function streamed(bytes: Uint8Array, options: ContentApiOptions): ReadableStream<Uint8Array> {
  const sent = bytes.subarray(0, options.cutAfter ?? bytes.length);
  const size = options.chunkSize ?? 64 * 1024;
  let index = 0;
  return new ReadableStream({
    async pull(controller) {
      const start = index * size;
      if (start >= sent.length) return controller.close();
      await options.beforeChunk?.(index);
      controller.enqueue(sent.slice(start, start + size));
      index += 1;
    },
  });
}

// Plays the content API and its signed file addresses over the generated databases.
export function stubContentApi(options: ContentApiOptions = {}): ContentApiStub {
  const base = options.base ?? TEST_SETTINGS.contentApiBase;
  const requests: ContentApiRequest[] = [];
  const original = globalThis.fetch;

  const answer = (url: URL): Response => {
    const address = `${url.origin}${url.pathname}`;
    if (address.startsWith(`${base}/`) && address.endsWith('/download-url')) {
      const relativePath = fixturePath(address.slice(base.length + 1, -'/download-url'.length));
      if (relativePath === null) return json({ message: 'No such database' }, 404);
      if (options.urlStatus) return json({ message: 'Failing on purpose' }, options.urlStatus);
      return json({ download_url: `${FILES}${relativePath}?signature=test` });
    }
    if (address.startsWith(`${base}/`) && address.endsWith('/langue-releases/all-new-updates')) {
      return json(options.releases ?? [], options.releaseStatus ?? 200);
    }
    if (address.startsWith(FILES)) {
      if (options.fileStatus) return new Response('Failing on purpose', { status: options.fileStatus });
      const bytes = options.body ?? new Uint8Array(readFileSync(contentFixture(address.slice(FILES.length))));
      const headers: Record<string, string> = { 'Content-Type': 'application/octet-stream' };
      if (!options.omitLength) headers['Content-Length'] = String(bytes.length);
      return new Response(streamed(bytes, options), { headers });
    }
    return new Response('Not found', { status: 404 });
  };

  globalThis.fetch = async (input: RequestInfo | URL, init?: RequestInit) => {
    const url = input instanceof Request ? input.url : String(input);
    requests.push({ url, init });
    return answer(new URL(url));
  };
  return { requests, restore: () => void (globalThis.fetch = original) };
}
