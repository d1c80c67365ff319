// A verse's HTML reduced to the text a browser would show, worked out once per hit: thousands of
// hits can scroll by. A template's content is an inert document: nothing in it loads or runs.
const plainTexts = new WeakMap<object, string>();
let parser: HTMLTemplateElement | null = null;
// Text without these reads back as itself: no tag, no character reference, no carriage return
// (the parser turns it into a line feed) and no NUL (the parser drops it).
const PARSED_CHARACTERS = /[<&\r\0]/;

export function plainTextOf(hit: { readonly content: string | null }): string {
  let text = plainTexts.get(hit);
  if (text === undefined) {
    // A database from outside may hold a number there.
    const content = String(hit.content ?? '');
    if (PARSED_CHARACTERS.test(content)) {
      parser ??= document.createElement('template');
      parser.innerHTML = content;
      text = parser.content.textContent ?? '';
    } else {
      text = content;
    }
    plainTexts.set(hit, text);
  }
  return text;
}
