import { openDatabase } from '../data/open-database';
import { selectRows, type Row, type SqlValue } from '../data/sql';

/** What the player needs of a sermon or song row to play it. */
export interface PlayableRow {
  readonly id: number;
  readonly title: string;
  /** sermons only */
  readonly chapter?: string;
  readonly audio: string | null;
  /** songs only */
  readonly album_id?: number;
}

const optionalText = (value: unknown) => (typeof value === 'string' ? value : undefined);

// Rows come from a downloaded file: a row without an integer id or a text title plays nothing.
function playable(row: Row | undefined): PlayableRow | undefined {
  if (!row || !Number.isInteger(row.id) || typeof row.title !== 'string') return undefined;
  return {
    id: row.id as number,
    title: row.title,
    chapter: optionalText(row.chapter),
    audio: optionalText(row.audio) ?? null,
    album_id: Number.isInteger(row.album_id) ? (row.album_id as number) : undefined,
  };
}

async function firstRow(code: string, isCommon: boolean, query: string, values: readonly SqlValue[]) {
  const [row] = await selectRows(await openDatabase(code, isCommon), query, values);
  return playable(row);
}

// By number, whatever the sermons' active flag or audio: the player skips nothing.
const PREVIOUS_SERMON =
  'SELECT * FROM sermons WHERE "number" < (SELECT "number" FROM sermons WHERE id = ?) ORDER BY "number" DESC LIMIT 1;';
const NEXT_SERMON = 'SELECT * FROM sermons WHERE "number" > (SELECT "number" FROM sermons WHERE id = ?) ORDER BY "number" ASC LIMIT 1;';
const SERMON_BY_ID = 'SELECT * FROM sermons WHERE id = ? LIMIT 1;';

// Songs follow their album's order.
const PREVIOUS_SONG =
  'SELECT * FROM sings WHERE album_id = ? AND "order" < (SELECT "order" FROM sings WHERE id = ? AND album_id = ?) ORDER BY "order" DESC LIMIT 1;';
const NEXT_SONG =
  'SELECT * FROM sings WHERE album_id = ? AND "order" > (SELECT "order" FROM sings WHERE id = ? AND album_id = ?) ORDER BY "order" ASC LIMIT 1;';
const SONG_BY_ID = 'SELECT * FROM sings WHERE id = ? AND album_id = ? LIMIT 1;';

export const previousSermon = (code: string, id: number) => firstRow(code, false, PREVIOUS_SERMON, [id]);
export const nextSermon = (code: string, id: number) => firstRow(code, false, NEXT_SERMON, [id]);
export const sermonById = (code: string, id: number) => firstRow(code, false, SERMON_BY_ID, [id]);

export const previousSong = (code: string, albumId: number, id: number) => firstRow(code, true, PREVIOUS_SONG, [albumId, id, albumId]);
export const nextSong = (code: string, albumId: number, id: number) => firstRow(code, true, NEXT_SONG, [albumId, id, albumId]);
export const songById = (code: string, albumId: number, id: number) => firstRow(code, true, SONG_BY_ID, [id, albumId]);
