// The biography's plain h1 and h2 headings stand out: their text is wrapped in a bold element in
// the emphasis colour, which wins over any other style. A heading that carries attributes keeps
// the look they give it.
export const EMPHASIS_CLASS = 'font-bold !text-[22px] !text-[#2d77a8] dark:!text-[color:orange]';

/** Emphasises the plain h1 and h2 headings below `root`. */
export function emphasiseHeadings(root: HTMLElement): void {
  for (const heading of root.querySelectorAll('h1, h2')) {
    if (heading.attributes.length > 0) continue;
    const bold = heading.ownerDocument.createElement('b');
    bold.className = EMPHASIS_CLASS;
    bold.append(...heading.childNodes);
    heading.append(bold);
  }
}
