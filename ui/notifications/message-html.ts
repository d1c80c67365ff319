// A message's HTML comes from the server and is hostile: every way it is shown goes through the
// sanitiser first, so nothing in it runs, loads or handles an event.
import type { Config } from 'dompurify';
import { sanitizedFragment, textNodesOf } from '../components/outside-html';

export const PREVIEW_LENGTH = 50;

// The preview is one line of text with its emphasis: no links (the preview is itself pressed to
// open the message), no pictures, no attributes.
const PREVIEW_PROFILE: Config = {
  ALLOWED_TAGS: ['b', 'strong', 'i', 'em', 'u', 's', 'mark', 'small', 'sub', 'sup', 'code', 'span', 'p', 'div', 'br'],
  ALLOWED_ATTR: [],
};

// Web addresses (with their scheme or "www.") and e-mail addresses, as they stand in text.
const ADDRESS = /\b(?:https?:\/\/|www\.)[^\s<>"]+|[\w.+-]+@[\w-]+(?:\.[\w-]+)+/gi;

/** The message as plain text: what its tooltip shows and what the search looks in. */
export function messageText(content: string): string {
  return sanitizedFragment(content).textContent ?? '';
}

// White space as one line shows it: each run one space, none at the ends.
function collapseWhiteSpace(nodes: readonly Text[]) {
  let afterSpace = true;
  for (const node of nodes) {
    node.data = node.data.replace(/\s+/g, ' ');
    if (afterSpace && node.data.startsWith(' ')) node.data = node.data.slice(1);
    if (node.data !== '') afterSpace = node.data.endsWith(' ');
  }
  for (const node of [...nodes].reverse()) {
    node.data = node.data.trimEnd();
    if (node.data !== '') break;
  }
}

// The preview is phrasing content on one line: paragraphs become spans followed by a space, line
// breaks spaces.
function oneLine(fragment: DocumentFragment): HTMLElement {
  const document = fragment.ownerDocument;
  const holder = document.createElement('div');
  holder.append(fragment);
  for (const block of holder.querySelectorAll('p, div, br')) {
    if (block.localName === 'br') {
      block.replaceWith(' ');
      continue;
    }
    const span = document.createElement('span');
    span.append(...block.childNodes);
    block.replaceWith(span, ' ');
  }
  holder.normalize();
  collapseWhiteSpace(textNodesOf(holder));
  return holder;
}

/** Where the text is cut: after `length` characters, or after the address that spans that point. */
function cutPoint(text: string, length: number): number {
  for (const match of text.matchAll(ADDRESS)) {
    const end = match.index + match[0].length;
    if (match.index < length && end > length) return end;
  }
  // Never between the two halves of a character outside the basic plane (an emoji).
  const code = text.charCodeAt(length - 1);
  return code >= 0xd800 && code <= 0xdbff ? length + 1 : length;
}

/**
 * The start of the message as sanitised HTML on one line: cut after `length` characters of text
 * (markup does not count, an address is not cut), its open elements closed, and "..." when
 * something was cut.
 */
export function previewHtml(content: string, length = PREVIEW_LENGTH): string {
  const holder = oneLine(sanitizedFragment(content, PREVIEW_PROFILE));
  const text = holder.textContent ?? '';
  const cut = cutPoint(text, length);
  if (cut >= text.length) return holder.innerHTML;

  let before = 0;
  for (const node of textNodesOf(holder)) {
    if (before + node.length >= cut) {
      // Everything after the cut goes; the elements it started in stay, and are closed.
      const rest = holder.ownerDocument.createRange();
      rest.setStart(node, cut - before);
      rest.setEndAfter(holder.lastChild!);
      rest.deleteContents();
      break;
    }
    before += node.length;
  }
  return `${holder.innerHTML}...`;
}
