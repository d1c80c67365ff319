// @ts-check
// The least a bench can do over the DevTools protocol: find a page by its address, evaluate an
// expression in it, or send the browser a command. Nothing else is enabled on the page (no network,
// log or lifecycle events, as a puppeteer connection enables), so that what the page does while it
// starts is left as it is.
import WebSocket from 'ws';

/** @param {number} ms */
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/**
 * What DevTools lists at `path` of the port (/json/version, /json/list), or null while it does not answer.
 * @param {number} port @param {string} path
 */
async function listed(port, path) {
  return fetch(`http://127.0.0.1:${port}${path}`, { signal: AbortSignal.timeout(1_000) }).then(
    (response) => (response.ok ? response.json() : null),
    () => null,
  );
}

/**
 * The DevTools address of the first page whose address starts with `origin`.
 * @param {number} port @param {string} origin @param {{ deadline: number, stillRunning: () => boolean }} until
 */
export async function findPage(port, origin, { deadline, stillRunning }) {
  for (;;) {
    if (!stillRunning()) throw new Error('the program ended before its page was found');
    if (Date.now() > deadline) throw new Error(`no page at ${origin} on DevTools port ${port}`);
    /** @type {{ type: string, url: string, webSocketDebuggerUrl: string }[] | null} */
    const targets = await listed(port, '/json/list');
    const page = targets?.find((target) => target.type === 'page' && target.url.startsWith(origin));
    if (page) return page.webSocketDebuggerUrl;
    await sleep(50);
  }
}

/** The browser's DevTools address, as soon as it answers. @param {number} port @param {{ deadline: number, stillRunning: () => boolean }} until */
export async function findBrowser(port, { deadline, stillRunning }) {
  for (;;) {
    if (!stillRunning()) throw new Error('the program ended before its DevTools answered');
    if (Date.now() > deadline) throw new Error(`no DevTools on port ${port}`);
    /** @type {{ webSocketDebuggerUrl: string } | null} */
    const version = await listed(port, '/json/version');
    if (version) return version.webSocketDebuggerUrl;
    await sleep(10);
  }
}

/**
 * A DevTools connection: `send` a command and get its result; `on` an event.
 * @param {string} address
 */
export async function connect(address) {
  const socket = new WebSocket(address, { perMessageDeflate: false, maxPayload: 2 ** 30 });
  await new Promise((resolve, reject) => {
    socket.once('open', resolve);
    socket.once('error', reject);
  });
  let nextId = 1;
  /** @type {Map<number, { resolve: (value: any) => void, reject: (error: Error) => void }>} */
  const waiting = new Map();
  /** @type {Map<string, (params: any) => void>} */
  const listeners = new Map();
  socket.on('message', (data) => {
    const message = JSON.parse(String(data));
    if (message.method) return listeners.get(message.method)?.(message.params);
    const call = waiting.get(message.id);
    waiting.delete(message.id);
    if (message.error) call?.reject(new Error(message.error.message));
    else call?.resolve(message.result);
  });
  socket.on('close', () => {
    for (const call of waiting.values()) call.reject(new Error('the DevTools connection closed'));
    waiting.clear();
  });
  return {
    /** @param {string} method @param {object} [params] @returns {Promise<any>} */
    send: (method, params = {}) =>
      new Promise((resolve, reject) => {
        const id = nextId++;
        waiting.set(id, { resolve, reject });
        socket.send(JSON.stringify({ id, method, params }));
      }),
    /** @param {string} event @param {(params: any) => void} listener */
    on: (event, listener) => listeners.set(event, listener),
    close: () => socket.close(),
  };
}

/**
 * `Runtime.evaluate` of `expression` (a promise is awaited) in the page at `address`; its value.
 * @param {string} address @param {string} expression @param {number} timeoutMs
 */
export async function evaluate(address, expression, timeoutMs) {
  const page = await connect(address);
  /** @type {NodeJS.Timeout | undefined} */
  let timer;
  try {
    const answer = await Promise.race([
      page.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true }),
      new Promise((_, reject) => (timer = setTimeout(() => reject(new Error(`no answer from the page within ${timeoutMs} ms`)), timeoutMs))),
    ]);
    if (answer.exceptionDetails) throw new Error(answer.exceptionDetails.exception?.description ?? answer.exceptionDetails.text);
    return answer.result.value;
  } finally {
    clearTimeout(timer);
    page.close();
  }
}
