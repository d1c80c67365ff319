import { lyricsDocumentHtml } from './lyrics-document';

const parsed = (html: string) => new DOMParser().parseFromString(html, 'text/html');

// Each line as the document holds it: its text, and its markup reduced to the elements' names.
const lineShapes = (document: Document) =>
  Array.from(document.querySelectorAll('.line'), (line) => ({
    text: line.textContent,
    bold: Array.from(line.querySelectorAll('span[style*="bold"]'), (span) => span.textContent),
    links: Array.from(line.querySelectorAll('a'), (link) => link.getAttribute('href')),
  }));

describe('lyricsDocumentHtml', () => {
  it.each([
    ['with an album: its title heads the song', 'Chants de la route', 'Chants de la route'],
    ['without an album: no heading', null, null],
    ['with an empty album title: no heading', '', null],
  ])('%s; the song title is not printed', (_, albumTitle, heading) => {
    const document = parsed(lyricsDocumentHtml({ title: 'Le matin', content: 'un\ndeux' }, albumTitle));
    expect(document.querySelector('.song-header .album')?.textContent ?? null).toBe(heading);
    expect(document.title).toBe('Le matin');
    expect(document.querySelector('.content')!.textContent).not.toContain('Le matin');
    expect(lineShapes(document).map((line) => line.text)).toEqual(['un', 'deux']);
  });

  it.each([
    ['plain lines, an empty one between verses', 'a\nb\n\nc', [
      { text: 'a', bold: [], links: [] },
      { text: 'b', bold: [], links: [] },
      { text: '', bold: [], links: [] },
      { text: 'c', bold: [], links: [] },
    ]],
    ['markup within a line, and across lines', '<b>Refrain</b> : Gloire\n<b>à lui\nà jamais</b>', [
      { text: 'Refrain : Gloire', bold: ['Refrain'], links: [] },
      { text: 'à lui', bold: ['à lui'], links: [] },
      { text: 'à jamais', bold: ['à jamais'], links: [] },
    ]],
    ['paragraphs of the lyrics and br give their lines', '<p>un<br>deux</p>', [
      { text: 'un', bold: [], links: [] },
      { text: 'deux', bold: [], links: [] },
    ]],
    ['links only to web addresses', '<a href="https://exemple.org/">site</a>\n<a href="javascript:alert(1)">piège</a>', [
      { text: 'site', bold: [], links: ['https://exemple.org/'] },
      { text: 'piège', bold: [], links: [] },
    ]],
  ])('one paragraph a line: %s', (_, content, lines) => {
    expect(lineShapes(parsed(lyricsDocumentHtml({ title: 't', content }, 'Album')))).toEqual(lines);
  });

  it('has no lines for a song without lyrics', () => {
    expect(parsed(lyricsDocumentHtml({ title: 't', content: null }, 'Album')).querySelectorAll('.line')).toHaveLength(0);
  });

  it('lets each line and the heading take their own direction, and names no language', () => {
    const document = parsed(lyricsDocumentHtml({ title: 't', content: 'سلام\nPaix' }, 'ترانيم'));
    expect(Array.from(document.querySelectorAll('.line, .album'), (element) => element.getAttribute('dir'))).toEqual(['auto', 'auto', 'auto']);
    expect(document.documentElement.getAttribute('lang')).toBe('');
  });

  it('keeps hostile lyrics and titles as text: nothing runs, loads or breaks out', () => {
    const hostile = '</title><script>alert(1)</script><img src="http://x.test/y.png" onerror="alert(1)">';
    const document = parsed(
      lyricsDocumentHtml(
        { title: hostile, content: `${hostile}\n<style>body{display:none}</style><iframe src="https://x.test"></iframe>fin` },
        `<b onclick="alert(1)">${hostile}</b>`,
      ),
    );
    expect(document.querySelectorAll('script, iframe, img, object, link, base')).toHaveLength(0);
    expect(document.querySelectorAll('style')).toHaveLength(1);
    expect(Array.from(document.querySelectorAll('*')).flatMap((element) => element.getAttributeNames().filter((name) => name.startsWith('on')))).toEqual([]);
    expect(document.title).toBe(hostile);
    expect(document.querySelector('.album')?.textContent).toBe(`<b onclick="alert(1)">${hostile}</b>`);
    expect(lineShapes(document).map((line) => line.text)).toEqual(['', 'fin']);
  });
});
