import type { Row } from '../../data/sql';
import { checkSermonRecord, type SermonRecord } from '../sermon-record';
import { mergeVerseRows, toVerse, type Verse } from './verse-record';

/** A sermon with its verses, in the order the database returned them, one entry per verse. */
export type Sermon = Omit<SermonRecord, 'verses'> & { readonly verses: readonly Verse[] };

// The sermon row is checked by the rules the list uses; its verses by the verse rules.
export function toSermon(row: Row): Sermon {
  const sermon = checkSermonRecord(row);
  if (!sermon.verses) throw new Error(`Sermon ${sermon.number}: its verses are missing.`);
  return { ...sermon, verses: mergeVerseRows(sermon.verses).map(toVerse) };
}
