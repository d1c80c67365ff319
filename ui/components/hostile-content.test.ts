// Every field the interface shows as HTML or prints, over one table of hostile payloads: nothing
// of what could run, load from outside or reach over the page is left, and the text still reads.
import { emphasiseHeadings } from '../biography/heading-emphasis';
import { messageText, previewHtml } from '../notifications/message-html';
import { contentRuns } from '../pdf/content-runs';
import { lyricsDocumentHtml } from '../pdf/lyrics-document';
import { runsHtml } from '../pdf/pdf-html';
import { sermonDocumentHtml } from '../pdf/sermon-document';
import { verseFragments } from '../sermons/reader/verse-html';
import { HOSTILE_PAYLOADS, hostileLeftovers } from '../testing/hostile-html';
import { sermonOf, verseOf } from '../testing/sermon-fixture';
import { breakLines, sanitizedHtml } from './outside-html';

const fromHtml = (html: string): ParentNode => {
  const template = document.createElement('template');
  template.innerHTML = html;
  return template.content;
};
const documentBody = (html: string): ParentNode => new DOMParser().parseFromString(html, 'text/html').body;

// Each field by the function that makes what the page (or the printer) is given.
const RENDERERS: [string, (payload: string) => ParentNode][] = [
  ['a verse in the reader', (payload) => verseFragments(['Au commencement', payload])[1]!],
  ['the biography', (payload) => fromHtml(sanitizedHtml(payload, emphasiseHeadings))],
  ['lyrics and photo or video descriptions', (payload) => fromHtml(sanitizedHtml(payload, breakLines))],
  ['a notification preview', (payload) => fromHtml(previewHtml(payload, 10_000))],
  ['a notification in full, and any confirm message', (payload) => fromHtml(sanitizedHtml(payload))],
  ['a verse in the PDF', (payload) => documentBody(runsHtml(contentRuns(payload)))],
  ['lyrics in the PDF', (payload) => documentBody(lyricsDocumentHtml({ title: payload, content: payload }, payload))],
  [
    'a sermon in the PDF: title, verse heading and content, similar sermon',
    (payload) =>
      documentBody(sermonDocumentHtml(sermonOf({ title: payload, similar_sermon: payload, verses: [verseOf(1, payload, { title: payload })] }), null, 'fr-fr')),
  ],
];

afterEach(() => expect((window as { __hostile?: unknown }).__hostile).toBeUndefined());

describe.each(RENDERERS)('%s', (_, render) => {
  it.each(HOSTILE_PAYLOADS)('leaves nothing of %s that runs, loads or covers the page', (_, payload, word) => {
    const root = render(payload);
    expect(hostileLeftovers(root)).toEqual([]);
    expect(root.textContent).toContain(word);
  });
});

it('the text a notification is searched in and shown as tooltip keeps no markup', () => {
  for (const [, payload, word] of HOSTILE_PAYLOADS) {
    expect(messageText(payload)).not.toMatch(/<|hostile\.invalid/);
    expect(messageText(payload)).toContain(word);
  }
});
