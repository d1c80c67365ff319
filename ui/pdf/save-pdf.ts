import { invoke } from '../host/bridge';
import { absoluteMediaPath, buildMediaPath, openDownloadedFile, type MediaType } from '../media/media-layout';

/**
 * Prints the document to "<name>.pdf" in the media tree of the content language (replacing a file
 * of that name), then opens it with the system's application for PDF files.
 */
export async function savePdf(html: string, code: string, type: MediaType, name: string): Promise<void> {
  const relativePath = await buildMediaPath(code, type, name, 'pdf');
  await invoke('render_pdf', { html, fileFullPath: await absoluteMediaPath(relativePath) });
  await openDownloadedFile(relativePath);
}
