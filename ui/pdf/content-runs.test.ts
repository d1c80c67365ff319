import { contentRuns, HEADING_STYLE, LINK_STYLE, runLines, type Run } from './content-runs';

const bold = (...runs: Run[]): Run => ({ style: { bold: true }, runs });
const italic = (...runs: Run[]): Run => ({ style: { italic: true }, runs });
const heading = (...runs: Run[]): Run => ({ style: HEADING_STYLE, runs });
const link = (target: string, ...runs: Run[]): Run => ({ style: LINK_STYLE, link: target, runs });
const text = (value: string): Run => ({ text: value });

describe('contentRuns', () => {
  it.each<[string, string, Run[]]>([
    ['plain text', 'Au commencement', [text('Au commencement')]],
    ['bold, a line break and plain text, in order', '<b>Dieu</b> dit<br/>Amen', [bold(text('Dieu')), text(' dit'), text('\n'), text('Amen')]],
    ['strong is bold, em and i are italic', '<strong>a</strong><em>b</em><i>c</i>', [bold(text('a')), italic(text('b')), italic(text('c'))]],
    ['nested styles keep their nesting', '<b>la <i>grâce</i></b>', [bold(text('la '), italic(text('grâce')))]],
    ['newlines of the text are kept', 'un\ndeux', [text('un\ndeux')]],
    ['white space at the start is kept', '  la foi', [text('  la foi')]],
    ['character references are decoded', 'Tom &amp; Jerry &lt;b&gt; &#x5D0;', [text('Tom & Jerry <b> א')]],
    ['a link keeps its target', '<a href="https://exemple.org/a?b=1">ici</a>', [link('https://exemple.org/a?b=1', text('ici'))]],
    ['a link without href goes to "#"', '<a>ici</a>', [link('#', text('ici'))]],
    ['a link with an empty href goes to "#"', '<a href="">ici</a>', [link('#', text('ici'))]],
    ['a link keeps a target it should not open: the document decides', '<a href="javascript:alert(1)">x</a>', [link('javascript:alert(1)', text('x'))]],
    ['h1 to h6 are headings', '<h1>a</h1><h6>b</h6>', [heading(text('a')), heading(text('b'))]],
    ['span and p give only their text', '<span class="x">un</span><p>deux</p>', [text('un'), text('deux')]],
    ['an unknown element inside bold gives its text to the bold run', '<b><span>x</span></b>', [bold(text('x'))]],
    ['comments give nothing', 'a<!-- caché -->b', [text('a'), text('b')]],
    ['script and style give nothing, also at the start', '<style>b{}</style><script>alert(1)</script>texte', [text('texte')]],
    ['a script inside bold gives nothing', '<b>a<script>x()</script></b>', [bold(text('a'))]],
    ['an image gives nothing and loads nothing', '<img src="http://exemple.org/x.png" onerror="x()">fin', [text('fin')]],
    ['a title in the fragment stays in place as text', '<title>t</title>x', [text('t'), text('x')]],
    ['unclosed markup is closed by the parser', '<b>a<i>b', [bold(text('a'), italic(text('b')))]],
    ['the empty fragment gives nothing', '', []],
    ['Arabic text is kept as written', '<b>بسم</b> الله', [bold(text('بسم')), text(' الله')]],
  ])('%s', (_, fragment, runs) => {
    expect(contentRuns(fragment)).toEqual(runs);
  });

  it('does not run an event handler of the fragment', async () => {
    const handled = vi.fn();
    Object.assign(window, { handled });
    contentRuns('<img src="x" onerror="handled()"><svg onload="handled()"></svg>');
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(handled).not.toHaveBeenCalled();
  });
});

describe('runLines', () => {
  it.each<[string, string, Run[][]]>([
    ['one line', 'Au matin', [[text('Au matin')]]],
    ['newlines of the text part the lines', 'un\ndeux', [[text('un')], [text('deux')]]],
    ['a br parts them too', 'un<br>deux', [[text('un')], [text('deux')]]],
    ['an empty line stays, as an empty line', 'un\n\ndeux', [[text('un')], [], [text('deux')]]],
    ['a style across a break holds on both sides', '<b>un\ndeux</b> trois', [[bold(text('un'))], [bold(text('deux')), text(' trois')]]],
    ['nested styles are cut at every level', '<a href="https://exemple.org"><i>a\nb</i></a>', [
      [link('https://exemple.org', italic(text('a')))],
      [link('https://exemple.org', italic(text('b')))],
    ]],
    ['a trailing newline ends with an empty line', 'fin\n', [[text('fin')], []]],
    ['the empty fragment is one empty line', '', [[]]],
  ])('%s', (_, fragment, lines) => {
    expect(runLines(contentRuns(fragment))).toEqual(lines);
  });
});
