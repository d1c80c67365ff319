import type { SelectChoice } from '../components/lists/searchable-select';
import type { Album } from './hymn-queries';

/**
 * The album whose songs the page lists: the one chosen in the album picker, else the first album
 * of the list, else none (no album yet, or the list failed), when the songs of every album show.
 */
export function albumIdInForce(choice: SelectChoice | null, albums: readonly Album[] | undefined): number | undefined {
  if (choice?.type === 'singer') return choice.id;
  return albums?.[0]?.id;
}
