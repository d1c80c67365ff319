import { useQuery } from '@tanstack/react-query';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { DataTable } from '../components/lists/data-table';
import { loaderState } from '../components/lists/loader-state';
import { PageBar } from '../components/lists/page-bar';
import { PageLoader } from '../components/lists/page-loader';
import { SearchableSelect, type SelectChoice } from '../components/lists/searchable-select';
import { useDebouncedValue } from '../components/lists/use-debounced-value';
import { albumIdInForce } from '../hymns/album-in-force';
import { albumsQueryOptions, songsQueryOptions } from '../hymns/hymn-queries';
import { useSongColumns } from '../hymns/song-columns';
import { useLanguage } from '../i18n/language-provider';

// The search reaches the database once typing has paused this long.
const SEARCH_QUIET_MS = 1000;

/** The songs of one album at a time, searched in titles and lyrics; hymns are the same in every language. */
export default function HymnsPage() {
  const { t } = useTranslation();
  const { lng } = useLanguage();
  const [choice, setChoice] = useState<SelectChoice | null>(null);
  const [search, setSearch] = useState('');
  const debouncedSearch = useDebouncedValue(search, SEARCH_QUIET_MS);

  const albums = useQuery(albumsQueryOptions(lng));
  const albumList = albums.data ?? [];
  const albumId = albumIdInForce(choice, albums.data);
  const songs = useQuery(songsQueryOptions(lng, { albumId, search: debouncedSearch }));
  const columns = useSongColumns();
  const { loading, messageKey } = loaderState(songs);

  const albumTitle = albumList.find((album) => album.id === albumId)?.title;
  return (
    <div className="flex flex-col gap-4" data-hymns-page>
      <h1 className="sr-only">{t('home.hymns')}</h1>
      <PageBar>
        {albumList.length > 0 && (
          <div data-album-picker>
            <SearchableSelect
              // A new set of albums starts a new picker.
              key={albumList.length}
              title={albumTitle ?? t('table.singers')}
              rows={albumList}
              field="title"
              kind="singer"
              onChoose={setChoice}
            />
          </div>
        )}
      </PageBar>
      <PageLoader message={t(messageKey)} loading={loading}>
        <DataTable
          columns={columns}
          data={songs.data}
          search={search}
          onSearchChange={setSearch}
          placeholderKey="table.filter_by_title"
        />
      </PageLoader>
    </div>
  );
}
