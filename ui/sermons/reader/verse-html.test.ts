import { markedVerseNodes, markTextNodes, verseFragments, verseMarkTerm } from './verse-html';

// The content parsed as the page would, marked, and written back with bare <mark> tags.
function marked(html: string, term: string): string {
  const root = document.createElement('div');
  root.innerHTML = html;
  markTextNodes(root, term);
  return root.innerHTML.replace(/<mark [^>]*>/g, '<mark>');
}

describe('markTextNodes', () => {
  it.each([
    ['every occurrence, without regard to case', 'Foi et FOI, foi', 'foi', '<mark>Foi</mark> et <mark>FOI</mark>, <mark>foi</mark>'],
    ['inside nested markup', '<b>la <i>grâce</i></b> suffit', 'grâce', '<b>la <i><mark>grâce</mark></i></b> suffit'],
    ['a term equal to a tag name or an attribute: only text is marked', '<span class="tb-emphasis">span</span>', 'span',
      '<span class="tb-emphasis"><mark>span</mark></span>'],
    ['an attribute value alone: nothing', '<span class="tb-emphasis">texte</span>', 'emphasis', '<span class="tb-emphasis">texte</span>'],
    ['"(" taken literally', 'Tb.(51) et (52)', '(5', 'Tb.<mark>(5</mark>1) et <mark>(5</mark>2)'],
    ['regular-expression characters taken literally', 'a.b a+b', 'a.b', '<mark>a.b</mark> a+b'],
    ['text that entities encode', 'Tom &amp; Jerry', '& j', 'Tom <mark>&amp; J</mark>erry'],
    ['an occurrence split by markup is left alone', 'gr<b>âce</b>', 'grâce', 'gr<b>âce</b>'],
    ['case folding beyond ASCII', 'ÉGLISE église', 'église', '<mark>ÉGLISE</mark> <mark>église</mark>'],
    ['the term as typed, spaces included', 'la foi, lafoi', ' foi', 'la<mark> foi</mark>, lafoi'],
    ['an empty term marks nothing', 'foi', '', 'foi'],
  ])('%s', (_, html, term, expected) => {
    expect(marked(html, term)).toBe(expected);
  });

  it('gives each mark its look and the matched text as written', () => {
    const root = document.createElement('p');
    root.textContent = 'Grâce';
    markTextNodes(root, 'grâce');
    const mark = root.querySelector('mark');
    expect(mark?.textContent).toBe('Grâce');
    expect(mark?.className).toContain('bg-yellow-200');
  });
});

describe('verseMarkTerm', () => {
  it.each([
    ['two characters', 'ab', false, ''],
    ['two characters and spaces', ' ab ', false, ''],
    ['three characters', 'abc', false, 'abc'],
    ['three characters: kept as typed, spaces included', ' abc', false, ' abc'],
    ['the highlighted verse', 'abc', true, ''],
  ])('%s', (_, search, highlighted, term) => {
    expect(verseMarkTerm(search, highlighted)).toBe(term);
  });
});

// The nodes the page shows for a verse, written out.
function markedVerseHtml(fragment: DocumentFragment, term: string): string {
  const holder = document.createElement('div');
  holder.append(markedVerseNodes(fragment, term));
  return holder.innerHTML;
}

describe('verse HTML', () => {
  it('sanitises the content, turns newlines into line breaks and marks the text', () => {
    const [fragment] = verseFragments(['Un<script>alert(1)</script>\n<b onclick="x()">deux</b><img src=x onerror="y()">']);
    const html = markedVerseHtml(fragment!, 'deux');
    expect(html.replace(/<mark [^>]*>/g, '<mark>')).toBe('Un<br><b><mark>deux</mark></b><img>');
    // The sanitised fragment is copied for each term, never marked or moved itself.
    expect(markedVerseHtml(fragment!, '')).toBe('Un<br><b>deux</b><img>');
    expect(markedVerseNodes(fragment!, '').ownerDocument).toBe(document);
  });

  it('keeps plain verses as their text and every verse in its place among the marked ones', () => {
    const contents = ['a > b, "c"\nd', '<b>e</b>', 'f &amp; g', 'h\r\ni', '', '<i>j</i>'];
    expect(verseFragments(contents).map((fragment) => markedVerseHtml(fragment, ''))).toEqual([
      'a &gt; b, "c"<br>d',
      '<b>e</b>',
      'f &amp; g',
      'h<br>i',
      '',
      '<i>j</i>',
    ]);
  });

  it('keeps each verse to its own markup: nothing left open or closed in one reaches the next', () => {
    const fragments = verseFragments(['<b>open <i>still', 'plain</div></span> text', '', '<table><td>cell']);
    expect(fragments.map((fragment) => markedVerseHtml(fragment, ''))).toEqual([
      '<b>open <i>still</i></b>',
      'plain text',
      '',
      '<table><tbody><tr><td>cell</td></tr></tbody></table>',
    ]);
  });
});
