// Runs before the page's own scripts: connects the web channel and offers window.__HOST__.
// The host replaces __SETTINGS__ with the page's settings as JSON.
(function () {
  'use strict';
  const settings = Object.freeze(__SETTINGS__);
  const pending = new Map();
  const handlers = new Map(); // event name -> Map(local token -> handler)
  const waiting = [];
  let host = null;
  let nextCallId = 1;
  let nextToken = 1;
  // Call ids start at 1 in every document; this token tells the host, and this document, which
  // answers are its own.
  const documentToken = Array.from(crypto.getRandomValues(new Uint32Array(4)), function (n) {
    return n.toString(16);
  }).join('-');

  function send(id, command, args) {
    host.call(documentToken, id, command, JSON.stringify(args === undefined ? {} : args));
  }

  new QWebChannel(qt.webChannelTransport, function (channel) {
    host = channel.objects.host;
    host.settled.connect(function (document, id, ok, json) {
      if (document !== documentToken) return;
      const call = pending.get(id);
      if (!call) return;
      pending.delete(id);
      const value = JSON.parse(json);
      if (ok) call.resolve(value);
      else call.reject(value);
    });
    host.delivered.connect(function (event, json) {
      const listeners = handlers.get(event);
      if (!listeners) return;
      const payload = JSON.parse(json);
      for (const handler of Array.from(listeners.values())) {
        try {
          handler(payload);
        } catch (error) {
          console.error('Listener of ' + event + ' failed:', error);
        }
      }
    });
    for (const call of waiting.splice(0)) send(call[0], call[1], call[2]);
  });

  function invoke(command, args) {
    return new Promise(function (resolve, reject) {
      const id = nextCallId++;
      pending.set(id, { resolve: resolve, reject: reject });
      if (host) send(id, command, args);
      else waiting.push([id, command, args]);
    });
  }

  // The handler is in place before the host starts sending, so no early event is lost.
  async function listen(event, handler) {
    const token = nextToken++;
    if (!handlers.has(event)) handlers.set(event, new Map());
    handlers.get(event).set(token, handler);
    let eventId;
    try {
      eventId = await invoke('event|listen', { event: event });
    } catch (error) {
      handlers.get(event).delete(token);
      throw error;
    }
    return async function unlisten() {
      const listeners = handlers.get(event);
      if (!listeners || !listeners.delete(token)) return;
      await invoke('event|unlisten', { event: event, eventId: eventId });
    };
  }

  Object.defineProperty(window, '__HOST__', {
    value: Object.freeze({ invoke: invoke, listen: listen, settings: settings }),
    enumerable: false,
    writable: false,
    configurable: false,
  });
})();
