import DOMPurify from 'dompurify';

// HTML from the content databases (lyrics, the biography, descriptions) is hostile: it is parsed
// in a document without a window, where nothing it holds runs or loads, and sanitised there before
// the page sees it. Changes (line breaks, emphasis) are made on the sanitised nodes, never on
// strings, so markup can never be forged by them.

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

/**
 * `html` sanitised, then changed by `edit` on its nodes, as HTML for the page to show.
 * Nothing in the result runs, loads from outside by itself, or handles an event.
 */
export function sanitizedHtml(html: string, edit?: (root: HTMLElement) => void): string {
  const holder = inertHtmlDocument().createElement('div');
  holder.innerHTML = html;
  // Given a node, DOMPurify always returns a fragment; only a string can fail to parse.
  const clean = DOMPurify.sanitize(holder, { RETURN_DOM_FRAGMENT: true })!;
  const root = inertHtmlDocument().createElement('div');
  root.append(...clean.firstElementChild!.childNodes);
  edit?.(root);
  return root.innerHTML;
}
