import { useEffect, useState } from 'react';
import { getDatabaseImage } from '../../data/database-image';

// The sermon's image: from the language database, else from the common one. A database that is
// not on disk gives no image without trying the other.
export async function fetchSermonImage(lng: string, cover: string): Promise<string | null> {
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

export interface SermonImage {
  /** false while the image of the current cover is being read */
  readonly settled: boolean;
  readonly url: string | null;
}

const NO_IMAGE: SermonImage = { settled: true, url: null };

// Not a cached query: an object address must be revoked by whoever made it, and a cache evicts
// silently. The image belongs to the shown sermon and is released when the cover changes or the
// reader closes.
export function useSermonImage(lng: string, cover: string | null | undefined): SermonImage {
  const key = cover ? `${lng}\n${cover}` : null;
  const [loaded, setLoaded] = useState<{ key: string; url: string | null } | null>(null);

  useEffect(() => {
    if (!cover || key === null) return;
    let current = true;
    let url: string | null = null;
    void fetchSermonImage(lng, cover).then((found) => {
      url = found;
      if (current) setLoaded({ key, url: found });
      else if (found) URL.revokeObjectURL(found);
    });
    return () => {
      current = false;
      if (url) URL.revokeObjectURL(url);
    };
  }, [lng, cover, key]);

  if (key === null) return NO_IMAGE;
  return loaded?.key === key ? { settled: true, url: loaded.url } : { settled: false, url: null };
}
