// The two lists of the hymns page and the album lookup of a song, all on the common database. The
// language code only keys the cache: hymns are the same in every content language.
import { keepPreviousData, queryOptions } from '@tanstack/react-query';
import { findByColumn } from '../data/find-by-column';
import { fetchListPage } from '../data/list-page';
import { LISTS } from '../data/lists';
import type { Row } from '../data/sql';

/** At most this many albums, and this many songs for one album and search. */
export const ALBUM_LIST_SIZE = 1000;
export const SONG_LIST_SIZE = 100;

export interface Album {
  readonly id: number;
  readonly title: string;
}

export interface Song {
  readonly id: number;
  readonly title: string;
  /** the lyrics: text with newlines, possibly with markup from outside */
  readonly content: string | null;
  /** the address of the recording */
  readonly audio: string | null;
  readonly album_id: number | null;
}

export interface SongListParams {
  /** the album in force; none lists the songs of every album */
  readonly albumId: number | undefined;
  /** matched in titles and lyrics, as typed */
  readonly search: string;
}

// Rows come from a downloaded file: what the page shows is made text, and a row without an
// integer id is no song or album.
const textOrNull = (value: unknown) => (typeof value === 'string' && value !== '' ? value : null);
const titleOf = (value: unknown) => (typeof value === 'string' || typeof value === 'number' ? String(value) : '');
const integerOrNull = (value: unknown) => (Number.isInteger(value) ? (value as number) : null);
const identified = (row: Row) => Number.isInteger(row.id);

function albumOf(row: Row): Album {
  return { id: row.id as number, title: titleOf(row.title) };
}

function songOf(row: Row): Song {
  return {
    id: row.id as number,
    title: titleOf(row.title),
    content: textOrNull(row.content),
    audio: textOrNull(row.audio),
    album_id: integerOrNull(row.album_id),
  };
}

/** The active albums, by their order. */
export async function fetchAlbums(code: string): Promise<Album[]> {
  const { data } = await fetchListPage(code, LISTS.albums, { is_active: true, per_page: ALBUM_LIST_SIZE });
  return data.filter(identified).map(albumOf);
}

/** The first active songs of the album (of every album without one) whose title or lyrics hold the search, by order. */
export async function fetchSongs(code: string, { albumId, search }: SongListParams): Promise<Song[]> {
  const { data } = await fetchListPage(code, LISTS.sings, {
    is_active: true,
    album_id: albumId,
    search,
    per_page: SONG_LIST_SIZE,
  });
  return data.filter(identified).map(songOf);
}

/** The album a song belongs to. */
export async function fetchAlbum(code: string, albumId: number): Promise<Album> {
  return albumOf(await findByColumn('albums', code, true, { column: 'id', value: albumId }));
}

export const albumsQueryOptions = (code: string) =>
  queryOptions({ queryKey: ['albums', code], queryFn: () => fetchAlbums(code) });

// The rows shown stay until the next search's arrive: the table, and the filter box being typed
// in, are not swapped for the skeleton at every pause in typing.
export const songsQueryOptions = (code: string, params: SongListParams) =>
  queryOptions({
    queryKey: ['songs', code, params.albumId ?? null, params.search, SONG_LIST_SIZE],
    queryFn: () => fetchSongs(code, params),
    placeholderData: keepPreviousData,
  });

export const albumQueryOptions = (code: string, albumId: number | null) =>
  queryOptions({
    queryKey: ['album', code, albumId],
    queryFn: () => fetchAlbum(code, albumId!),
    enabled: albumId !== null,
  });
