// Content HTML (verses, lyrics) becomes styled runs of text: a form that keeps what the content
// means to say (bold, italic, headings, links, line breaks) and nothing that could run or load.

/** Sizes are in points. */
export interface RunStyle {
  readonly bold?: true;
  readonly italic?: true;
  readonly fontSize?: number;
  /** margin above and below: the run stands on lines of its own */
  readonly marginVertical?: number;
  readonly color?: string;
  readonly underline?: true;
}

/** Text as written; a newline is a line break. */
export interface TextRun {
  readonly text: string;
}

/** Runs that share a style, and a link target when they are a link. */
export interface StyledRun {
  readonly style: RunStyle;
  readonly link?: string;
  readonly runs: readonly Run[];
}

export type Run = TextRun | StyledRun;

export const isTextRun = (run: Run): run is TextRun => 'text' in run;

export const LINK_STYLE: RunStyle = { color: '#1d4ed8', underline: true };
export const HEADING_STYLE: RunStyle = { bold: true, fontSize: 14, marginVertical: 4 };

const HEADINGS = new Set(['h1', 'h2', 'h3', 'h4', 'h5', 'h6']);

function convertNode(node: Node): Run[] {
  if (node.nodeType === Node.TEXT_NODE) return [{ text: (node as Text).data }];
  // Comments, processing instructions, CDATA sections: nothing.
  if (node.nodeType !== Node.ELEMENT_NODE) return [];
  const element = node as Element;
  const children = () => Array.from(element.childNodes).flatMap(convertNode);
  switch (element.localName) {
    case 'script':
    case 'style':
      return [];
    case 'strong':
    case 'b':
      return [{ style: { bold: true }, runs: children() }];
    case 'em':
    case 'i':
      return [{ style: { italic: true }, runs: children() }];
    case 'br':
      return [{ text: '\n' }];
    case 'a':
      return [{ style: LINK_STYLE, link: element.getAttribute('href') || '#', runs: children() }];
    default:
      return HEADINGS.has(element.localName) ? [{ style: HEADING_STYLE, runs: children() }] : children();
  }
}

/**
 * The runs of an HTML fragment, one per top-level node, in order. The page's own parser reads it
 * (character references decoded) into a template's contents, where nothing runs or loads, and a
 * `<base>` or `<meta>` of the fragment is no part of any document; leading white space and the
 * elements a document would move into its head (style, script, title) stay where they are.
 */
export function contentRuns(fragment: string): Run[] {
  const template = document.createElement('template');
  template.innerHTML = fragment;
  return Array.from(template.content.childNodes).flatMap(convertNode);
}

// The pieces of `run` on each line it spans, the first on the line it starts in.
function runOnLines(run: Run): Run[][] {
  if (isTextRun(run)) return run.text.split('\n').map((part) => (part === '' ? [] : [{ text: part }]));
  return runLines(run.runs).map((line) => (line.length === 0 ? [] : [{ ...run, runs: line }]));
}

/**
 * The runs cut at every line break (a newline of the text or a `br`), one list of runs per line;
 * a style that spans a break holds on both sides of it.
 */
export function runLines(runs: readonly Run[]): Run[][] {
  const lines: Run[][] = [[]];
  for (const run of runs) {
    const [first = [], ...rest] = runOnLines(run);
    lines[lines.length - 1]!.push(...first);
    lines.push(...rest);
  }
  return lines;
}
