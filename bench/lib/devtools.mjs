// @ts-check
// The least a bench can do over the DevTools protocol: find a page by its address and evaluate one
// expression in it. Nothing else is enabled on the page (no network, log or lifecycle events, as a
// puppeteer connection enables), so that what the page does while it starts is left as it is.
import WebSocket from 'ws';

/** @param {number} ms */
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/**
 * The DevTools address of the first page whose address starts with `origin`.
 * @param {number} port @param {string} origin @param {{ deadline: number, stillRunning: () => boolean }} until
 */
export async function findPage(port, origin, { deadline, stillRunning }) {
  for (;;) {
    if (!stillRunning()) throw new Error('the program ended before its page was found');
    if (Date.now() > deadline) throw new Error(`no page at ${origin} on DevTools port ${port}`);
    /** @type {{ type: string, url: string, webSocketDebuggerUrl: string }[]} */
    const targets = await fetch(`http://127.0.0.1:${port}/json/list`, { signal: AbortSignal.timeout(1_000) }).then(
      (response) => (response.ok ? response.json() : []),
      () => [],
    );
    const page = targets.find((target) => target.type === 'page' && target.url.startsWith(origin));
    if (page) return page.webSocketDebuggerUrl;
    await sleep(50);
  }
}

/**
 * `Runtime.evaluate` of `expression` (a promise is awaited) in the page at `address`; its value.
 * @param {string} address @param {string} expression @param {number} timeoutMs
 */
export function evaluate(address, expression, timeoutMs) {
  return new Promise((resolve, reject) => {
    const socket = new WebSocket(address, { perMessageDeflate: false });
    const timer = setTimeout(() => {
      socket.terminate();
      reject(new Error(`no answer from the page within ${timeoutMs} ms`));
    }, timeoutMs);
    const finish = (/** @type {() => void} */ settle) => {
      clearTimeout(timer);
      socket.close();
      settle();
    };
    socket.once('error', (error) => finish(() => reject(error)));
    socket.once('open', () =>
      socket.send(JSON.stringify({ id: 1, method: 'Runtime.evaluate', params: { expression, awaitPromise: true, returnByValue: true } })),
    );
    socket.on('message', (data) => {
      const message = JSON.parse(String(data));
      if (message.id !== 1) return;
      const failure = message.error?.message ?? message.result?.exceptionDetails?.exception?.description;
      finish(() => (failure ? reject(new Error(failure)) : resolve(message.result.result.value)));
    });
  });
}
