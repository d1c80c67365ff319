// Test support: a sermon as the reader holds it, written out in a test rather than read from a
// database. Not part of the page.
import type { Sermon } from '../sermons/reader/sermon-record';
import type { Verse } from '../sermons/reader/verse-record';

export function verseOf(number: number, content: string, extra: Partial<Verse> = {}): Verse {
  return {
    id: 100 + number,
    sermon_id: 103,
    number,
    content,
    title: null,
    info: null,
    link_at_content: null,
    url_content: null,
    concordance: null,
    concordances: null,
    verse_links: null,
    ...extra,
  };
}

/** Sermon 3, "Prédication", "La foi", with one verse unless told otherwise. */
export function sermonOf(extra: Partial<Sermon> = {}): Sermon {
  return { id: 103, number: 3, chapter: 'Prédication', title: 'La foi', verses: [verseOf(1, 'Au commencement')], ...extra };
}
