import { mediaPlace } from '../media/media-layout';
import { slugifyFileName } from '../media/slugify-file-name';
import type { SermonPicture } from '../sermons/reader/sermon-image';
import type { Sermon } from '../sermons/reader/sermon-record';
import { imageDataAddress } from './image-data-address';
import { savePdf } from './save-pdf';
import { sermonDocumentHtml } from './sermon-document';

/**
 * "<chapter>-<code>", as written. A chapter that cannot be one file's name (a slash, a control
 * character) is put through the file-name rule instead.
 */
export function sermonPdfName(chapter: string, code: string): string {
  const name = `${chapter}-${code}`;
  try {
    mediaPlace(code, 'Sermons', name, 'pdf');
    return name;
  } catch {
    return `${slugifyFileName(chapter)}-${code}`;
  }
}

// A picture that cannot be encoded again is left out: the sermon's text is what the document is for.
async function documentImage(picture: SermonPicture | null): Promise<string | null> {
  if (!picture) return null;
  try {
    return await imageDataAddress(picture);
  } catch (error) {
    console.warn('The sermon image is left out of the PDF:', error);
    return null;
  }
}

/** Builds the sermon's PDF from what the reader shows, saves it in the media tree and opens it. */
export async function exportSermonPdf(sermon: Sermon, picture: SermonPicture | null, code: string): Promise<void> {
  const html = sermonDocumentHtml(sermon, await documentImage(picture), code);
  await savePdf(html, code, 'Sermons', sermonPdfName(sermon.chapter, code));
}
