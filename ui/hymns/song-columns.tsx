import type { ColumnDef } from '@tanstack/react-table';
import { useMemo } from 'react';
import { useTranslation } from 'react-i18next';
import { SortableHeader } from '../components/lists/sortable-header';
import type { Song } from './hymn-queries';
import { SongActions } from './song-actions';

// Titles compare without regard to case or accents, and runs of digits as numbers: "9. ..." comes
// before "10. ...".
const titleCollator = new Intl.Collator(undefined, { numeric: true, sensitivity: 'base' });

/** The hymns table: the song's title, which sorts, then its actions. */
export function useSongColumns(): ColumnDef<Song>[] {
  const { t } = useTranslation();
  return useMemo<ColumnDef<Song>[]>(
    () => [
      {
        accessorKey: 'title',
        header: ({ column }) => <SortableHeader column={column} title={t('table.titre')} />,
        sortingFn: (a, b) => titleCollator.compare(a.original.title, b.original.title),
        cell: ({ row }) => (
          <div dir="auto" className="w-[min(28rem,50vw)] whitespace-normal break-words" data-song-title>
            {row.original.title}
          </div>
        ),
      },
      {
        id: 'actions',
        header: () => <span className="sr-only">{t('table.actions')}</span>,
        // A row's state (its dialog, its lookups) belongs to its song, not to its place in the page.
        cell: ({ row }) => <SongActions key={row.original.id} song={row.original} />,
      },
    ],
    [t],
  );
}
