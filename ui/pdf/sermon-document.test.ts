import type { Citation } from '../sermons/reader/citations';
import type { Sermon } from '../sermons/reader/sermon-record';
import type { Verse } from '../sermons/reader/verse-record';
import { sermonOf, verseOf } from '../testing/sermon-fixture';
import { sermonDocumentHtml } from './sermon-document';

const IMAGE = 'data:image/jpeg;base64,/9j/AAAA';

function citationsOf(...labels: string[]): Verse['concordances'] {
  const concordance: Citation[] = labels.map((label) => ({ label, sermon_number: 7, verse_number: 12, ranges: [] }));
  return { id: 101, num_pred: 3, num_verset: 1, concordance };
}

// The document as the host's engine would read it.
function parsed(html: string): Document {
  return new DOMParser().parseFromString(html, 'text/html');
}

const documentOf = (sermon: Sermon, image: string | null = null, code = 'fr-fr') => parsed(sermonDocumentHtml(sermon, image, code));
const contentClasses = (document: Document) => Array.from(document.querySelector('.content')!.children, (element) => element.className || element.localName);

describe('sermonDocumentHtml', () => {
  it.each([
    ['title and sub_title joined by a space', { title: 'La foi', sub_title: 'qui sauve' }, 'Prédication (Tb.3) : La foi qui sauve'],
    ['no sub_title: no trailing space', { title: 'La foi', sub_title: null }, 'Prédication (Tb.3) : La foi'],
    ['an absent sub_title counts as empty', { title: 'La foi' }, 'Prédication (Tb.3) : La foi'],
    ['surrounding spaces trimmed', { title: ' La foi ', sub_title: ' ' }, 'Prédication (Tb.3) : La foi'],
    ['an empty title leaves the sub_title', { title: '', sub_title: 'qui sauve' }, 'Prédication (Tb.3) : qui sauve'],
  ])('titles the sermon: %s', (_, fields, title) => {
    const document = documentOf(sermonOf(fields));
    expect(document.querySelector('h1')?.textContent).toBe(title);
    expect(document.title).toBe(title);
  });

  it.each([
    ['under the title for any sermon but 9', 3, IMAGE, ['title', 'image', 'verse', 'similar']],
    ['last, after the similar-sermon line, for sermon 9', 9, IMAGE, ['title', 'verse', 'similar', 'image']],
    ['nowhere without an image', 9, null, ['title', 'verse', 'similar']],
  ])('places the image %s', (_, number, image, order) => {
    const document = documentOf(sermonOf({ number, similar_sermon: 'Voir aussi Tb.4' }), image);
    expect(contentClasses(document)).toEqual(order);
    expect(Array.from(document.images, (img) => img.getAttribute('src'))).toEqual(image ? [image] : []);
  });

  it('writes each verse: its heading when it has one, its number with a full stop, its converted content', () => {
    const document = documentOf(
      sermonOf({ verses: [verseOf(1, '<b>Dieu</b> dit<br/>Amen', { title: 'Le commencement' }), verseOf(2, 'Et la lumière fut')] }),
    );
    const [first, second] = Array.from(document.querySelectorAll('.verse'));
    expect(first!.querySelector('.verse-heading')?.textContent).toBe('Le commencement');
    expect(first!.querySelector('.verse-number')?.textContent).toBe('1.');
    const text = first!.querySelector('.verse-text')!;
    expect(text.innerHTML).toBe('<span style="font-weight:bold">Dieu</span> dit<br>Amen');
    expect(second!.querySelector('.verse-heading')).toBeNull();
    expect(second!.querySelector('.verse-line')?.textContent).toBe('2.Et la lumière fut');
  });

  it('gives each citation a chip, in order, and no row to a verse without citations', () => {
    const document = documentOf(
      sermonOf({ verses: [verseOf(1, 'a', { concordances: citationsOf('[Tb.7v12]', '[Tb.8v1-3]', '[Tb.9v4, 6]') }), verseOf(2, 'b')] }),
    );
    const [first, second] = Array.from(document.querySelectorAll('.verse'));
    expect(Array.from(first!.querySelectorAll('.citation'), (chip) => chip.textContent)).toEqual(['[Tb.7v12]', '[Tb.8v1-3]', '[Tb.9v4, 6]']);
    expect(second!.querySelector('.citations')).toBeNull();
  });

  it('writes the similar-sermon line only when there is one', () => {
    expect(documentOf(sermonOf({ similar_sermon: 'Voir Tb.4' })).querySelector('.similar')?.textContent).toBe('Voir Tb.4');
    expect(documentOf(sermonOf({ similar_sermon: '' })).querySelector('.similar')).toBeNull();
  });

  it.each([
    ['fr-fr', 'fr', 'ltr'],
    ['sa-ar', 'ar', 'rtl'],
    ['cn-zh', 'zh', 'ltr'],
  ])('in %s, names the language %s and sets the title %s; each verse takes its own direction', (code, lang, direction) => {
    const document = documentOf(sermonOf(), null, code);
    expect(document.documentElement.lang).toBe(lang);
    expect(document.querySelector('h1')?.getAttribute('dir')).toBe(direction);
    expect(document.querySelector('.verse-line')?.getAttribute('dir')).toBe('auto');
  });

  it('keeps hostile content as text: nothing in it can run, load or reach outside the document', () => {
    const hostile = '</title><script>alert(1)</script><img src="http://x.test/y.png">';
    const document = documentOf(
      sermonOf({
        chapter: hostile,
        title: `<style>body{display:none}</style>"'`,
        similar_sermon: hostile,
        verses: [
          verseOf(
            1,
            '<img src="http://x.test/p.png" onerror="alert(1)"><iframe src="https://x.test"></iframe><a href="javascript:alert(1)">a</a>' +
              '<a href="https://exemple.org/?a=1&amp;b=&quot;2&quot;" onclick="alert(1)">b</a><a href="mailto:x@exemple.org">c</a>' +
              '<a href="file:///etc/passwd">d</a><object data="x"></object><link rel="stylesheet" href="http://x.test/s.css">',
            { title: hostile },
          ),
        ],
      }),
      IMAGE,
    );
    expect(document.querySelectorAll('script, iframe, object, embed, link, meta[http-equiv], base')).toHaveLength(0);
    expect(document.querySelectorAll('style')).toHaveLength(1);
    expect(Array.from(document.images, (img) => img.getAttribute('src'))).toEqual([IMAGE]);
    expect(Array.from(document.querySelectorAll('*')).flatMap((element) => element.getAttributeNames().filter((name) => name.startsWith('on')))).toEqual([]);
    expect(Array.from(document.links, (link) => link.getAttribute('href'))).toEqual(['https://exemple.org/?a=1&b=%222%22', 'mailto:x@exemple.org']);
    expect(document.querySelector('.verse-text')?.textContent).toBe('abcd');
    expect(document.querySelector('h1')?.textContent).toContain(hostile);
    expect(document.querySelector('.similar')?.textContent).toBe(hostile);
  });
});
