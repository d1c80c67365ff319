import type { Row } from '../../data/sql';
import { optionalText, requiredInteger, requiredText } from './record-fields';
import { mergeVerseRows, toVerse, type Verse } from './verse-record';

export interface Sermon {
  readonly id: number;
  readonly number: number;
  readonly chapter: string;
  readonly title: string;
  readonly sub_title: string | null;
  readonly publication_date: string | null;
  /** address of the sermon's recording */
  readonly audio: string | null;
  /** name of the sermon's image in `image_sermons` */
  readonly cover: string | null;
  /** shown after the last verse */
  readonly similar_sermon: string | null;
  readonly audio_name: string | null;
  readonly video: string | null;
  readonly time: string | null;
  readonly cover_picture: string | null;
  readonly cover_url: string | null;
  readonly pdf: string | null;
  readonly epub: string | null;
  readonly legende: string | null;
  /** in the order the database returned them, one entry per verse */
  readonly verses: readonly Verse[];
}

const CARRIED_TEXTS = [
  'sub_title', 'publication_date', 'audio', 'cover', 'similar_sermon', 'audio_name', 'video', 'time',
  'cover_picture', 'cover_url', 'pdf', 'epub', 'legende',
] as const;

type CarriedText = (typeof CARRIED_TEXTS)[number];

// A sermon row with its `verses` rows attached, checked field by field.
export function toSermon(row: Row): Sermon {
  const owner = `Sermon ${JSON.stringify(row.number)}`;
  if (!Array.isArray(row.verses)) throw new Error(`${owner}: verses must be a list.`);
  const texts = Object.fromEntries(CARRIED_TEXTS.map((key) => [key, optionalText(row, key, owner)])) as Record<
    CarriedText,
    string | null
  >;
  return {
    id: requiredInteger(row, 'id', owner),
    number: requiredInteger(row, 'number', owner),
    chapter: requiredText(row, 'chapter', owner),
    title: requiredText(row, 'title', owner),
    ...texts,
    verses: mergeVerseRows(row.verses as Row[]).map(toVerse),
  };
}
