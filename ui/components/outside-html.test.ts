import { breakLines, sanitizedHtml } from './outside-html';

describe('sanitizedHtml', () => {
  it.each([
    ['a script', '<p>a</p><script>window.hit = 1</script>', '<p>a</p>'],
    ['an event handler, and a picture at an address', '<img src="x" onerror="window.hit = 1">', '<img>'],
    ['a javascript: link', '<a href="javascript:alert(1)">b</a>', '<a>b</a>'],
    ['plain markup', '<h2>Title</h2><p><b>bold</b></p>', '<h2>Title</h2><p><b>bold</b></p>'],
  ])('removes what could run from %s', (_, html, expected) => {
    expect(sanitizedHtml(html)).toBe(expected);
    expect((window as { hit?: number }).hit).toBeUndefined();
  });

  it('lets the edit change the sanitised nodes', () => {
    expect(sanitizedHtml('one\ntwo<b>\nthree</b>', breakLines)).toBe('one<br>two<b><br>three</b>');
  });
});
