// Outside HTML that tries to run, to reach the network or to break the page, for every field the
// interface shows as HTML or puts into a PDF (the table is shared with the end-to-end test). A
// payload that runs sets `window.__hostile`; every outside address names the host `hostile.invalid`.
import table from './hostile-payloads.json';

// Deeper than any content nests; the engine's own parser stops nesting at 512 levels, and the
// test DOM takes seconds past a few hundred, so the end-to-end test serves a far deeper one.
const NESTING = 300;

/** [what it tries, the payload, a word of its text that stays readable (or "")] */
export const HOSTILE_PAYLOADS: readonly (readonly [string, string, string])[] = [
  ...table.payloads.map(({ what, html, word }) => [what, html, word] as const),
  [table.nested.what, `${table.nested.open.repeat(NESTING)}${table.nested.word}${table.nested.close.repeat(NESTING)}`, table.nested.word],
];

// What may stay of outside HTML: elements that neither run nor load, links that the host hands to
// the system opener, pictures written into the text itself.
const LOADING_ATTRIBUTES = ['src', 'srcset', 'href', 'xlink:href', 'background', 'poster', 'action', 'formaction', 'data', 'ping'];
const SAFE_LINK = /^(?:https?:|mailto:|tel:|#)/i;

/** What in `root` could run, load from outside or reach over the page; empty when nothing. */
export function hostileLeftovers(root: ParentNode): string[] {
  const found: string[] = [];
  for (const element of root.querySelectorAll('*')) {
    const name = element.localName;
    if (['script', 'style', 'iframe', 'form', 'input', 'button', 'meta', 'link', 'base', 'svg', 'video', 'audio', 'object', 'embed'].includes(name))
      found.push(`<${name}>`);
    for (const attribute of element.getAttributeNames()) {
      const value = element.getAttribute(attribute) ?? '';
      if (attribute.startsWith('on')) found.push(`${name}[${attribute}]`);
      if (attribute === 'class' && /\b(fixed|inset-0|z-50)\b/.test(value)) found.push(`${name}[class=${value}]`);
      if (attribute === 'style' && /url|position|\\/i.test(value)) found.push(`${name}[style=${value}]`);
      if (!LOADING_ATTRIBUTES.includes(attribute)) continue;
      const allowed = (name === 'a' && attribute === 'href' && SAFE_LINK.test(value)) || (name === 'img' && attribute === 'src' && value.startsWith('data:image/'));
      if (!allowed) found.push(`${name}[${attribute}=${value}]`);
    }
  }
  return found;
}
