import DOMPurify, { type Config } from 'dompurify';

// HTML from outside (verses, lyrics, the biography, descriptions, notifications) is hostile: it is
// parsed in a document without a window, where nothing it holds runs or loads, and sanitised there
// before the page sees it, always here. Changes (line breaks, emphasis, marks) are made on the
// sanitised nodes, never on strings, so markup can never be forged by them.

let inertDocument: Document | undefined;

/** The document outside HTML is parsed in. */
export function inertHtmlDocument(): Document {
  inertDocument ??= document.implementation.createHTMLDocument('');
  return inertDocument;
}

/** The text nodes below `root`, in document order. */
export function textNodesOf(root: Node): Text[] {
  const walker = root.ownerDocument!.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  const nodes: Text[] = [];
  for (let node = walker.nextNode(); node; node = walker.nextNode()) nodes.push(node as Text);
  return nodes;
}

/** Turns every newline of the text of `root` into a line break element. */
export function breakLines(root: Node): void {
  for (const node of textNodesOf(root)) {
    const lines = node.data.split('\n');
    if (lines.length === 1) continue;
    const document = node.ownerDocument;
    const pieces: Node[] = [];
    lines.forEach((line, index) => {
      if (index > 0) pieces.push(document.createElement('br'));
      if (line !== '') pieces.push(document.createTextNode(line));
    });
    node.replaceWith(...pieces);
  }
}

// A sanitiser of its own, so that its rules reach nothing else of the page.
const purifier = DOMPurify(window);

// Text styles only: a colour, a font, an alignment, spacing inside the text. A position, a
// picture, or an escape that could hide one, could cover the page or load from outside.
const TEXT_STYLE =
  /^(?:color|background-color|font(?:-[a-z-]+)?|text-(?:align|decoration(?:-[a-z-]+)?|indent|transform)|letter-spacing|word-spacing|line-height|direction|unicode-bidi|vertical-align|white-space|padding(?:-[a-z-]+)?)$/;
const LOADS_OR_HIDES = /url\s*\(|image|@import|expression|\\/i;

function keepTextStyle(element: HTMLElement) {
  const written = element.getAttribute('style') ?? '';
  const names = written.split(';').map((declaration) => declaration.split(':')[0]!.trim().toLowerCase());
  if (!LOADS_OR_HIDES.test(written) && names.every((name) => name === '' || TEXT_STYLE.test(name))) return;
  const { style } = element;
  const kept = Array.from(style)
    .filter((name) => TEXT_STYLE.test(name) && !LOADS_OR_HIDES.test(style.getPropertyValue(name)))
    .map((name) => `${name}: ${style.getPropertyValue(name)}`);
  if (kept.length === 0) element.removeAttribute('style');
  else element.setAttribute('style', kept.join('; '));
}

purifier.addHook('afterSanitizeAttributes', (node) => {
  if (node.nodeType !== Node.ELEMENT_NODE) return;
  const element = node as HTMLElement;
  // A picture only when it is written into the text itself: an address would load from outside.
  const source = element.getAttribute('src');
  if (source !== null && !/^data:image\//i.test(source.trim())) element.removeAttribute('src');
  if (element.hasAttribute('style')) keepTextStyle(element);
});

const ANY_OUTSIDE_HTML: Config = {
  // Links lead to the web, mail and telephone only, and the host hands them to the system's opener.
  ALLOWED_URI_REGEXP: /^(?:https?:|mailto:|tel:|#)/i,
  // A class reaches the page's own style sheet ("fixed inset-0"); the rest load by themselves.
  FORBID_ATTR: ['class', 'srcset', 'background', 'poster', 'ping', 'action', 'formaction', 'target'],
  // An id or a name could stand for a property of the page's document.
  SANITIZE_NAMED_PROPS: true,
};

// HTML without SVG or MathML (which load and run in ways of their own), and without the elements
// that style the whole page, take input, load, or frame another page.
const OUTSIDE_HTML: Config = {
  ...ANY_OUTSIDE_HTML,
  USE_PROFILES: { html: true },
  FORBID_TAGS: ['style', 'form', 'input', 'button', 'textarea', 'select', 'option', 'video', 'audio', 'source', 'track', 'picture'],
};

/**
 * `root`'s contents sanitised, as a fragment of the inert document: no script, no handler, nothing
 * that loads from outside or reaches over the page. `narrower` keeps less still (fewer elements
 * or attributes, but always `div`, which `root` is); the rules above hold either way.
 */
export function sanitizedNodes(root: HTMLDivElement, narrower?: Config): DocumentFragment {
  const config = narrower ? { ...ANY_OUTSIDE_HTML, ...narrower } : OUTSIDE_HTML;
  // In place, where it was parsed: a copy would be put into a document of the sanitiser's own, in
  // which a <base> or <meta> of the content takes effect (and is refused by the page's policy)
  // before the sanitiser has removed it.
  purifier.sanitize(root, { ...config, IN_PLACE: true });
  const fragment = root.ownerDocument.createDocumentFragment();
  fragment.append(...root.childNodes);
  return fragment;
}

/** `html` parsed in the inert document and sanitised. */
export function sanitizedFragment(html: string, narrower?: Config): DocumentFragment {
  const holder = inertHtmlDocument().createElement('div');
  holder.innerHTML = html;
  return sanitizedNodes(holder, narrower);
}

/**
 * `html` sanitised, then changed by `edit` on its nodes, as HTML for the page to show.
 * Nothing in the result runs, loads from outside by itself, or handles an event.
 */
export function sanitizedHtml(html: string, edit?: (root: HTMLElement) => void): string {
  const root = inertHtmlDocument().createElement('div');
  root.append(sanitizedFragment(html));
  edit?.(root);
  return root.innerHTML;
}
