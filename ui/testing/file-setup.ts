// The test files run one after another in one worker with one document: starting a worker and a
// document for each file cost more than the tests themselves. Each file still starts as in a
// worker of its own: the page's modules loaded afresh (most libraries' are shared), an empty
// document and storage, and real timers.
vi.resetModules();
vi.useRealTimers();
localStorage.clear();
sessionStorage.clear();
for (const element of [document.documentElement, document.body]) {
  for (const name of element.getAttributeNames()) element.removeAttribute(name);
}
document.body.replaceChildren();

// React's development build assigns window.event when it replays a render that failed. Kept for
// the next files, that value would hide the event being dispatched, and the updates of a click
// would lose its priority; each file starts with the document's own.
const documentWindow = (globalThis as unknown as { jsdom: { window: Window } }).jsdom.window;
let assignedEvent: { value: unknown } | undefined;
Object.defineProperty(globalThis, 'event', {
  configurable: true,
  get: () => (assignedEvent ? assignedEvent.value : documentWindow.event),
  set: (value: unknown) => void (assignedEvent = { value }),
});
