// A verse's HTML reduced to the text a browser would show, worked out once per hit: thousands of
// hits can scroll by. A template's content is an inert document: nothing in it loads or runs.
const plainTexts = new WeakMap<object, string>();
let parser: HTMLTemplateElement | null = null;

export function plainTextOf(hit: { readonly content: string | null }): string {
  let text = plainTexts.get(hit);
  if (text === undefined) {
    parser ??= document.createElement('template');
    parser.innerHTML = hit.content ?? '';
    text = parser.content.textContent ?? '';
    plainTexts.set(hit, text);
  }
  return text;
}
