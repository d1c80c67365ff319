import { useQuery, type QueryClient } from '@tanstack/react-query';
import { useMemo } from 'react';
import { mediaFolderNames, mediaPlace, type MediaType } from './media-layout';
import { slugifyFileName } from './slugify-file-name';

const ON_DISK = 'media-on-disk';
// A listing serves the rows that come into view meanwhile; one shown later looks again.
const LISTING_FRESH_MS = 5_000;

/**
 * Whether an item's recording is downloaded. The items of one folder share one listing of it: a
 * list shows many rows at once, and asking the host about each file on its own kept it busy while
 * the list scrolled. Every check shares the key's first part, so that a finished download
 * refreshes them all: the list rows and the reader's heading turn together.
 */
export function useMediaOnDisk(code: string, type: MediaType, title: string, extension = 'mp3'): boolean {
  const place = useMemo(() => mediaPlace(code, type, slugifyFileName(title), extension), [code, type, title, extension]);
  const { data } = useQuery({
    queryKey: [ON_DISK, place.folder],
    queryFn: () => mediaFolderNames(place.folder),
    staleTime: LISTING_FRESH_MS,
    select: (names) => names.has(place.path.slice(place.folder.length + 1)),
  });
  return data ?? false;
}

export function refreshMediaOnDisk(queryClient: QueryClient): Promise<void> {
  return queryClient.invalidateQueries({ queryKey: [ON_DISK] });
}
