import { contentRuns, runLines } from './content-runs';
import { escapeHtml, pdfDocumentHtml, runsHtml } from './pdf-html';

/** What the lyric document needs of a song. */
export interface LyricSong {
  readonly title: string;
  /** the lyrics: text with newlines, possibly with markup */
  readonly content: string | null;
}

// Lengths in points. An empty line (between verses) keeps a line's height, so verses stay apart.
const PAGE_PADDING = 20;
const LYRICS_CSS = `
body { font-size: 12pt }
.song { margin-bottom: 15pt }
.song-header { display: flex; justify-content: center; align-items: center; margin-bottom: 4pt }
.album { font-size: 16pt; font-weight: bold; margin: 0 6pt 0 0 }
.line { font-size: 12pt; line-height: 1.5; margin: 6pt 0 0; min-height: 1.5em; text-align: justify }
`;

/**
 * A song's lyrics as an A4 document: the album's title as its heading when there is one (the
 * song's title is not printed), then one paragraph per line of the lyrics, each in its own
 * direction. Hymns are not in the content language, so the document names no language.
 */
export function lyricsDocumentHtml(song: LyricSong, albumTitle: string | null): string {
  const header = albumTitle ? `<div class="song-header"><h1 class="album" dir="auto">${escapeHtml(albumTitle)}</h1></div>` : '';
  const lines = song.content ? runLines(contentRuns(song.content)) : [];
  const paragraphs = lines.map((line) => `<p class="line" dir="auto">${runsHtml(line)}</p>`).join('\n');
  return pdfDocumentHtml({
    lang: '',
    title: song.title,
    pagePadding: PAGE_PADDING,
    css: LYRICS_CSS,
    body: `<div class="song">${header}\n${paragraphs}</div>`,
  });
}
