import { useQuery, type QueryClient } from '@tanstack/react-query';
import { readDownloadedMedia, type MediaType } from './media-layout';

const ON_DISK = 'media-on-disk';

/**
 * Whether an item's recording is downloaded. Every check shares one key, so that a finished
 * download refreshes them all: the list rows and the reader's heading turn together.
 */
export function useMediaOnDisk(code: string, type: MediaType, title: string, extension = 'mp3'): boolean {
  const { data } = useQuery({
    queryKey: [ON_DISK, code, type, title, extension],
    queryFn: () => readDownloadedMedia(code, type, title, extension).then(
      () => true,
      () => false,
    ),
  });
  return data ?? false;
}

export function refreshMediaOnDisk(queryClient: QueryClient): Promise<void> {
  return queryClient.invalidateQueries({ queryKey: [ON_DISK] });
}
