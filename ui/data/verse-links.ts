// A file attached to a verse: "audio", "video", or any other type for a document.
export interface VerseLink {
  readonly url: string;
  readonly type: string;
  readonly fileName: string | null;
  readonly content: string | null;
}

function nonEmptyText(value: unknown): value is string {
  return typeof value === 'string' && value !== '';
}

function optionalText(link: Record<string, unknown>, key: string, position: number): string | null {
  const value = link[key] ?? null;
  if (value !== null && typeof value !== 'string')
    throw new Error(`Verse link ${position} has a ${key} that is not text.`);
  return value;
}

function verseLink(value: unknown, position: number): VerseLink {
  if (typeof value !== 'object' || value === null) throw new Error(`Verse link ${position} is not an object.`);
  const link = value as Record<string, unknown>;
  if (!nonEmptyText(link.url)) throw new Error(`Verse link ${position} has no url.`);
  if (!nonEmptyText(link.type)) throw new Error(`Verse link ${position} has no type.`);
  return {
    url: link.url,
    type: link.type,
    fileName: optionalText(link, 'fileName', position),
    content: optionalText(link, 'content', position),
  };
}

// The stored value is JSON text (or already a structured value); anything but a list means no
// attachments. Broken JSON or a broken link throws: the verse is not shown half-right.
export function parseVerseLinks(value: unknown): VerseLink[] | null {
  const parsed: unknown = typeof value === 'string' ? JSON.parse(value) : value;
  if (!Array.isArray(parsed)) return null;
  return parsed.map((link, index) => verseLink(link, index + 1));
}
