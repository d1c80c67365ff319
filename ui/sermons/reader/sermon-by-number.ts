import { queryOptions, useQuery } from '@tanstack/react-query';
import type { ProgressListener } from '../../data/download-progress';
import { findByColumn } from '../../data/find-by-column';
import { TABLE_NAMES } from '../../data/table-names';
import { toSermon, type Sermon } from './sermon-record';

// The sermon of the reading state's number, with its verses. A first read of a language
// downloads its database, reporting to `onProgress`.
export async function fetchSermonByNumber(lng: string, number: string, onProgress?: ProgressListener): Promise<Sermon> {
  const row = await findByColumn(
    TABLE_NAMES.sermons,
    lng,
    false,
    { column: 'number', value: number },
    [{ table: TABLE_NAMES.verses, type: 'HasMany' }],
    onProgress,
  );
  return toSermon(row);
}

export function sermonByNumberQueryOptions(lng: string, number: string, onProgress?: ProgressListener) {
  return queryOptions({
    queryKey: ['sermons', lng, 'number', number],
    queryFn: () => fetchSermonByNumber(lng, number, onProgress),
  });
}

export function useSermonByNumber(lng: string, number: string, onProgress?: ProgressListener) {
  return useQuery(sermonByNumberQueryOptions(lng, number, onProgress));
}
