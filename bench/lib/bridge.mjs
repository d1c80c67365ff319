// @ts-check
// Notes of the page's bridge traffic, by the page's clock, for benches that time a road from a
// call to its answer. Install with `page.evaluateOnNewDocument(recordBridge)` before the page loads.

/**
 * @typedef {{ id: number, t: number, command: string, args: any }} BridgeCall
 * @typedef {{ calls: BridgeCall[], answers: Map<number, number> }} BridgeNotes
 */

/**
 * Runs in the page before its scripts: wraps the web channel's transport so that each call (its
 * id, command and arguments) and the arrival of each answer are noted in `window.__bridgeNotes`.
 * Answers are recognised by their head alone, so that a large answer costs no extra parse.
 */
export function recordBridge() {
  const transport = /** @type {any} */ (window).qt.webChannelTransport;
  /** @type {BridgeNotes} */
  const notes = { calls: [], answers: new Map() };
  const send = transport.send.bind(transport);
  transport.send = (/** @type {string} */ message) => {
    const parsed = JSON.parse(message);
    // host.call(document token, id, command, arguments as JSON)
    if (parsed.method === 'call' && Array.isArray(parsed.args) && parsed.args.length === 4) {
      const [, id, command, args] = parsed.args;
      notes.calls.push({ id, t: performance.now(), command, args: JSON.parse(args) });
    }
    return send(message);
  };
  // host.settled(document token, id, ok, answer as JSON); Qt writes the message's keys in order.
  const answerHead = /^\{"args":\["[^"]*",(\d+),(?:true|false),/;
  // The web channel sets its handler after this script: keep ours in front of whatever it sets.
  let receive = transport.onmessage;
  const noteAnswer = (/** @type {{ data: string }} */ message) => {
    const t = performance.now();
    const answer = answerHead.exec(message.data.slice(0, 96));
    if (answer) notes.answers.set(Number(answer[1]), t);
    return receive?.call(transport, message);
  };
  Object.defineProperty(transport, 'onmessage', {
    get: () => noteAnswer,
    set: (handler) => {
      receive = handler;
    },
    configurable: true,
  });
  Object.defineProperty(window, '__bridgeNotes', { value: notes });
}
