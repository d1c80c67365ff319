import { sanitizedHtml } from '../components/outside-html';
import { EMPHASIS_CLASS, emphasiseHeadings } from './heading-emphasis';

const bold = (inner: string) => `<b class="${EMPHASIS_CLASS}">${inner}</b>`;

describe('emphasiseHeadings', () => {
  it.each([
    ['a plain h1', '<h1>Une vie</h1>', `<h1>${bold('Une vie')}</h1>`],
    ['a plain h2', '<h2>L’appel</h2><p>Texte</p>', `<h2>${bold('L’appel')}</h2><p>Texte</p>`],
    // An outside class would reach the page's own style sheet: it is dropped, and the heading is plain.
    ['an h2 with only a class is plain', '<h2 class="intro">Préface</h2>', `<h2>${bold('Préface')}</h2>`],
    ['an h1 with a style keeps its look', '<h1 style="color: red">Titre</h1>', '<h1 style="color: red">Titre</h1>'],
    ['an h3 is left alone', '<h3>Note</h3>', '<h3>Note</h3>'],
    ['markup inside the heading goes into the bold element', '<h2>Les <i>années</i> de voyage</h2>', `<h2>${bold('Les <i>années</i> de voyage')}</h2>`],
    ['an empty heading gets an empty bold element', '<h2></h2>', `<h2>${bold('')}</h2>`],
    // The sanitiser drops what could run; a heading left without attributes is a plain one.
    ['a script and a handler are gone', '<h1 onclick="steal()">Vie</h1><script>steal()</script><img src="x" onerror="steal()">',
      `<h1>${bold('Vie')}</h1><img>`],
  ])('%s', (_, html, expected) => {
    expect(sanitizedHtml(html, emphasiseHeadings)).toBe(expected);
  });
});
