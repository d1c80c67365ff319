import { slugifyFileName } from '../media/slugify-file-name';
import { lyricsDocumentHtml, type LyricSong } from './lyrics-document';
import { savePdf } from './save-pdf';

const lowerCaseWithHyphens = (text: string) => slugifyFileName(text, { separator: '-', lowercase: true });

/** "<song title>-<album title>", both in the file-name form with hyphens, in lower case; no album gives nothing after the "-". */
export function lyricsPdfName(songTitle: string, albumTitle: string | null): string {
  return `${lowerCaseWithHyphens(songTitle)}-${lowerCaseWithHyphens(albumTitle ?? '')}`;
}

/**
 * Saves the song's lyrics as a PDF in the hymns' pdf folder (replacing an earlier one of the same
 * name) and opens it. Hymns lie outside the language folders; the code only checks the layout.
 */
export async function exportLyricsPdf(song: LyricSong, albumTitle: string | null, code: string): Promise<void> {
  await savePdf(lyricsDocumentHtml(song, albumTitle), code, 'Hymns', lyricsPdfName(song.title, albumTitle));
}
