import { isTextRun, type Run, type RunStyle } from './content-runs';

// A PDF document is a whole HTML document that the host prints with its web engine, scripts off
// and no network. Content reaches it only as escaped text: its own markup is first turned into
// runs, so nothing of it can run, load or break out of where it is put.

const HTML_ESCAPES: Readonly<Record<string, string>> = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };

/** Text safe as element content and as a quoted attribute value. */
export function escapeHtml(text: string): string {
  return text.replace(/[&<>"']/g, (character) => HTML_ESCAPES[character]!);
}

/** Escaped text, each newline a line break. */
export function textHtml(text: string): string {
  return text.split('\n').map(escapeHtml).join('<br>');
}

const OPENED_SCHEMES = new Set(['http:', 'https:', 'mailto:']);

/** The address a link of the document may lead to, or null: web and mail addresses only. */
export function linkTarget(target: string): string | null {
  try {
    const url = new URL(target.trim());
    return OPENED_SCHEMES.has(url.protocol) ? url.href : null;
  } catch {
    return null;
  }
}

function runCss({ bold, italic, fontSize, marginVertical, color, underline }: RunStyle): string {
  const rules: string[] = [];
  if (bold) rules.push('font-weight:bold');
  if (italic) rules.push('font-style:italic');
  if (fontSize !== undefined) rules.push(`font-size:${fontSize}pt`);
  if (marginVertical !== undefined) rules.push(`display:block;margin:${marginVertical}pt 0`);
  if (color !== undefined) rules.push(`color:${color}`);
  if (underline) rules.push('text-decoration:underline');
  return rules.join(';');
}

/** The runs as HTML. A link to anything but a web or mail address keeps its look, not its target. */
export function runsHtml(runs: readonly Run[]): string {
  return runs
    .map((run) => {
      if (isTextRun(run)) return textHtml(run.text);
      const style = escapeHtml(runCss(run.style));
      const target = run.link === undefined ? null : linkTarget(run.link);
      const inner = runsHtml(run.runs);
      return target === null ? `<span style="${style}">${inner}</span>` : `<a href="${escapeHtml(target)}" style="${style}">${inner}</a>`;
    })
    .join('');
}

// Latin text in Helvetica or its metric twin; the scripts it lacks in the Noto fonts.
const FONT_FAMILY =
  'Helvetica, "Liberation Sans", Arial, "Noto Sans", "Noto Sans Arabic", "Noto Naskh Arabic", "Noto Sans Devanagari", "Noto Sans CJK SC", sans-serif';

// The printer takes no page margin (a CSS @page margin is not applied either), and the body's
// padding would pad only the first and last pages. The document is therefore one table whose
// empty head and foot rows, repeated on every printed page, make its top and bottom margins; the
// body's side padding holds on every page as it is.
const BASE_CSS = `
@page { size: A4; margin: 0 }
html { -webkit-print-color-adjust: exact; print-color-adjust: exact }
body { margin: 0; background: #ffffff; color: #000000; font-family: ${FONT_FAMILY} }
.sheet { width: 100%; border-collapse: collapse; border-spacing: 0; table-layout: fixed }
.sheet > * > tr > td { padding: 0; vertical-align: top }
/* Chinese and Japanese have no italic: the engine would only slant the glyphs. */
html:is(:lang(zh), :lang(ja)) * { font-style: normal !important }
`;

export interface PdfDocument {
  /** the language of the content, as an HTML language tag: it picks the glyphs of CJK text */
  readonly lang: string;
  readonly title: string;
  /** the white space around the content on every page, in points */
  readonly pagePadding: number;
  /** the document's own style sheet, after the common one */
  readonly css: string;
  /** the content's HTML, made of escaped text and runs */
  readonly body: string;
}

/** The whole document for the host to print on A4 pages. */
export function pdfDocumentHtml({ lang, title, pagePadding, css, body }: PdfDocument): string {
  const edge = `<tr><td style="height:${pagePadding}pt"></td></tr>`;
  return `<!doctype html>
<html lang="${escapeHtml(lang)}">
<head>
<meta charset="utf-8">
<title>${escapeHtml(title)}</title>
<style>${BASE_CSS}body { padding: 0 ${pagePadding}pt }${css}</style>
</head>
<body><table class="sheet"><thead>${edge}</thead><tfoot>${edge}</tfoot><tbody><tr><td class="content">
${body}
</td></tr></tbody></table></body>
</html>
`;
}
