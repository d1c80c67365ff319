import { messageText, previewHtml } from './message-html';

const FORTY = 'Lorem ipsum dolor sit amet, consectetur '; // 40 characters

describe('the preview', () => {
  it.each([
    ['a short text, whole and without "..."', '<p>Bonjour à tous</p>', '<span>Bonjour à tous</span>'],
    ['exactly 50 characters, whole', `<p>${FORTY}0123456789</p>`, `<span>${FORTY}0123456789</span>`],
    ['51 characters, cut after 50', `<p>${FORTY}0123456789X</p>`, `<span>${FORTY}0123456789</span>...`],
    ['markup not counted, open elements closed', `<p><strong>${FORTY}</strong><em>0123456789 and more</em></p>`, `<span><strong>${FORTY}</strong><em>0123456789</em></span>...`],
    ['nested markup closed from the inside out', `<b>${FORTY}<i>01234<u>56789abc</u>def</i></b> tail`, `<b>${FORTY}<i>01234<u>56789</u></i></b>...`],
    ['a web address across the cut, kept whole', `${FORTY}see https://prophettobrenn.org/aide/questions then more`, `${FORTY}see https://prophettobrenn.org/aide/questions...`],
    ['an e-mail address across the cut, kept whole', `${FORTY}write support@prophettobrenn.org please`, `${FORTY}write support@prophettobrenn.org...`],
    ['an address that ends before the cut, not stretched', `www.example.org ${'x'.repeat(40)}`, `www.example.org ${'x'.repeat(34)}...`],
    ['an entity counted as one character, never split', `${FORTY}012345678&amp;rest`, `${FORTY}012345678&amp;...`],
    ['paragraphs and line breaks on one line', '<p>one</p>\n\n<p>two<br>three</p>', '<span>one</span> <span>two three</span>'],
    ['white space counted once', `<p>   ${FORTY.replaceAll(' ', '  \n ')}0123456789X</p>`, `<span>${FORTY}0123456789</span>...`],
    ['an emoji at the cut, kept whole', `${'x'.repeat(49)}😀 tail`, `${'x'.repeat(49)}😀...`],
    ['a link reduced to its text', '<a href="https://evil.example" target="_blank">lien</a>', 'lien'],
    ['attributes and styles dropped', '<span style="position:fixed;inset:0" class="x" title="t">texte</span>', '<span>texte</span>'],
    ['a script and its text gone', '<script>window.__pwned = 1</script>Salut', 'Salut'],
    ['a picture with a handler gone', '<img src=x onerror="window.__pwned = 1">Salut<svg onload="alert(1)"></svg>', 'Salut'],
  ])('%s', (_, content, preview) => {
    expect(previewHtml(content)).toBe(preview);
  });
});

it('gives the whole text of a message, without its markup or scripts, for the tooltip and the search', () => {
  expect(messageText('<p>Une <b>question</b> ? &lt;voir&gt;</p><script>alert(1)</script><style>p{}</style>')).toBe('Une question ? <voir>');
});
