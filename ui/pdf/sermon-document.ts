import { localeCodeParts, textDirectionOf } from '../i18n/locale-code';
import { formatSermonReference } from '../sermons/reader/citations';
import { SERMON_WITH_CLOSING_IMAGE } from '../sermons/reader/sermon-image';
import type { Sermon } from '../sermons/reader/sermon-record';
import type { Verse } from '../sermons/reader/verse-record';
import { contentRuns } from './content-runs';
import { escapeHtml, pdfDocumentHtml, runsHtml } from './pdf-html';

// Lengths in points.
const PAGE_PADDING = 20;
const SERMON_CSS = `
body { font-size: 10pt; line-height: 1.5 }
.title { text-align: center; margin: 0 0 10pt; font-weight: bold; font-size: 18pt; line-height: 1.25 }
.image { width: 100%; margin-bottom: 15pt; break-inside: avoid }
.image img { display: block; width: 100%; height: auto }
.verse { display: flex; flex-direction: row; align-items: flex-start; margin-bottom: 4pt }
.verse-content { flex: 1; min-width: 0 }
.verse-heading { font-weight: bold; margin: 4pt 0 }
.verse-line { margin: 0 }
.verse-number { font-weight: bold }
.verse-text { margin-inline-start: 4pt }
.citations { display: flex; flex-wrap: wrap; margin-top: 1pt }
.citation { margin: 0 3pt 1pt 0; padding: 1pt 2pt; background: #bfdbfe; border-radius: 2pt; font-size: 10pt }
.similar { margin-top: 6pt; font-style: italic }
`;

/** The document's title: "<chapter> (Tb.<number>) : <title> <sub_title>", the last two trimmed. */
export function sermonTitleParts(sermon: Sermon): { reference: string; title: string } {
  return {
    reference: `${sermon.chapter} (${formatSermonReference(sermon.number)})`,
    title: `${sermon.title} ${sermon.sub_title ?? ''}`.trim(),
  };
}

function verseHtml(verse: Verse): string {
  const heading = verse.title ? `<div class="verse-heading" dir="auto">${escapeHtml(verse.title)}</div>` : '';
  const line =
    `<p class="verse-line" dir="auto"><span class="verse-number">${verse.number}.</span>` +
    `<span class="verse-text">${runsHtml(contentRuns(verse.content))}</span></p>`;
  const citations = verse.concordances?.concordance ?? [];
  const chips =
    citations.length === 0
      ? ''
      : `<div class="citations">${citations.map((citation) => `<span class="citation">${escapeHtml(citation.label)}</span>`).join('')}</div>`;
  return `<div class="verse"><div class="verse-content">${heading}${line}${chips}</div></div>`;
}

/**
 * The sermon as an A4 document: its title, its image (last for sermon 9), its verses with their
 * headings and citations, and the similar-sermon line. `image` is a `data:` address; the host
 * loads nothing else.
 */
export function sermonDocumentHtml(sermon: Sermon, image: string | null, code: string): string {
  const { reference, title } = sermonTitleParts(sermon);
  // The title reads in the content language's direction; the reference, in Latin letters, is kept
  // apart so that its brackets stay the right way round.
  const heading = `<h1 class="title" dir="${textDirectionOf(code)}"><bdi>${escapeHtml(reference)}</bdi> : <bdi>${escapeHtml(title)}</bdi></h1>`;
  const picture = image === null ? '' : `<div class="image"><img src="${escapeHtml(image)}" alt=""></div>`;
  const imageAtEnd = sermon.number === SERMON_WITH_CLOSING_IMAGE;
  const similar = sermon.similar_sermon ? `<p class="similar" dir="auto">${escapeHtml(sermon.similar_sermon)}</p>` : '';
  const body = [
    heading,
    imageAtEnd ? '' : picture,
    ...sermon.verses.map(verseHtml),
    similar,
    imageAtEnd ? picture : '',
  ].join('\n');
  return pdfDocumentHtml({
    lang: localeCodeParts(code).languagePart.toLowerCase(),
    title: `${reference} : ${title}`,
    pagePadding: PAGE_PADDING,
    css: SERMON_CSS,
    body,
  });
}
