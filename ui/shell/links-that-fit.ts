/** The widths, in pixels, that decide how many of a row's links are shown. */
export interface LinkRowSizes {
  /** each link's width, in the row's order */
  readonly links: readonly number[];
  /** the width of the "more" button that holds the links left out */
  readonly more: number;
  /** the space between two neighbours in the row */
  readonly gap: number;
  /** the room the row has */
  readonly room: number;
}

/**
 * How many links, from the first on, the row shows whole: all of them when they fit, otherwise
 * as many as fit beside the "more" button, which then holds the rest. Never a link cut in two.
 */
export function linksThatFit({ links, more, gap, room }: LinkRowSizes): number {
  const widthOf = (count: number) =>
    links.slice(0, count).reduce((sum, width) => sum + width, 0) + gap * Math.max(count - 1, 0);
  if (widthOf(links.length) <= room) return links.length;
  let count = links.length - 1;
  while (count > 0 && widthOf(count) + gap + more > room) count -= 1;
  return count;
}
