// One row of `photos` or `videos` as the cards use it, and the rules of what a card shows. Rows
// come from a downloaded database: a field that is not text reads as empty rather than failing
// the whole page.
export interface GalleryItem {
  readonly id: number | string;
  readonly title: string;
  readonly description: string;
  readonly url: string;
}

const textOf = (value: unknown) => (typeof value === 'string' ? value : '');

export function galleryItem(row: Readonly<Record<string, unknown>>, index: number): GalleryItem {
  const id = row.id;
  return {
    // Cards are keyed by id; a row without a usable one still gets a key of its own.
    id: typeof id === 'number' || typeof id === 'string' ? id : `row-${index}`,
    title: textOf(row.title),
    description: textOf(row.description),
    url: textOf(row.url),
  };
}

/** A photo's caption: its title, or its description when it has no title. */
export const photoCaption = ({ title, description }: GalleryItem) => (title !== '' ? title : description);

/** A photo offers its description in a dialog whenever it has one, even as its caption. */
export const photoHasMore = ({ description }: GalleryItem) => description !== '';

// Characters, not UTF-16 units: an emoji counts once.
const VIDEO_SHORT_DESCRIPTION = 10;

/** A video offers its description in a dialog only when it is longer than a few words. */
export const videoHasMore = ({ description }: GalleryItem) => [...description].length > VIDEO_SHORT_DESCRIPTION;
