import { useEffect, useState } from 'react';
import { getDatabaseImage } from '../../data/database-image';

// The address of the sermon's image: from the language database, else from the common one. A
// database that is not on disk gives no image without trying the other.
async function sermonImageUrl(lng: string, cover: string): Promise<string | null> {
  try {
    return (await getDatabaseImage(lng, cover)).blobUrl;
  } catch {
    try {
      return (await getDatabaseImage(lng, cover, true)).blobUrl;
    } catch {
      return null;
    }
  }
}

/** The sermon whose image closes it, after the similar-sermon line, instead of opening it. */
export const SERMON_WITH_CLOSING_IMAGE = 9;

/** A decoded image: its in-memory address and its size in pixels. */
export interface SermonPicture {
  readonly url: string;
  readonly width: number;
  readonly height: number;
}

// The image is decoded before the sermon is shown: its box is then known when the verses are laid
// out and the reader scrolls to one, and an image that does not decode is left out rather than
// shown as a broken box.
export async function fetchSermonImage(lng: string, cover: string): Promise<SermonPicture | null> {
  const url = await sermonImageUrl(lng, cover);
  if (url === null) return null;
  const image = new Image();
  image.src = url;
  try {
    await image.decode();
    return { url, width: image.naturalWidth, height: image.naturalHeight };
  } catch {
    URL.revokeObjectURL(url);
    return null;
  }
}

export interface SermonImage {
  /** false while the image of the current cover is being read */
  readonly settled: boolean;
  readonly picture: SermonPicture | null;
}

const NO_IMAGE: SermonImage = { settled: true, picture: null };

// Not a cached query: an object address must be revoked by whoever made it, and a cache evicts
// silently. The image belongs to the shown sermon and is released when the cover changes or the
// reader closes.
export function useSermonImage(lng: string, cover: string | null | undefined): SermonImage {
  const key = cover ? `${lng}\n${cover}` : null;
  const [loaded, setLoaded] = useState<{ key: string; picture: SermonPicture | null } | null>(null);

  useEffect(() => {
    if (!cover || key === null) return;
    let current = true;
    let url: string | null = null;
    void fetchSermonImage(lng, cover).then((picture) => {
      url = picture?.url ?? null;
      if (current) setLoaded({ key, picture });
      else if (url) URL.revokeObjectURL(url);
    });
    return () => {
      current = false;
      if (url) URL.revokeObjectURL(url);
    };
  }, [lng, cover, key]);

  if (key === null) return NO_IMAGE;
  return loaded?.key === key ? { settled: true, picture: loaded.picture } : { settled: false, picture: null };
}
