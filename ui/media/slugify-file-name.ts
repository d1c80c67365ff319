import slugify from 'slugify';
import { TRANSLITERATION_EXTENSION } from './transliteration-extension';

const LONGEST_KEY = Math.max(...[...TRANSLITERATION_EXTENSION.keys()].map((key) => key.length));

// Sequences of the extension table, the longest first where several start at one place; every
// other character is left to the package's table.
function transliterateExtension(text: string): string {
  let result = '';
  for (let at = 0; at < text.length; ) {
    let length = Math.min(LONGEST_KEY, text.length - at);
    for (; length > 0; length--) {
      const replacement = TRANSLITERATION_EXTENSION.get(text.slice(at, at + length));
      if (replacement !== undefined) {
        result += replacement;
        break;
      }
    }
    if (length === 0) {
      result += text[at];
      length = 1;
    }
    at += length;
  }
  return result;
}

function fileNameForm(text: string, separator: string, lowercase: boolean): string {
  // strict: only ASCII letters, digits and white space survive the package's table.
  return slugify(transliterateExtension(text.normalize()), { replacement: separator, strict: true, lower: lowercase, trim: true });
}

function base64OfUtf8(text: string): string {
  let binary = '';
  for (const byte of new TextEncoder().encode(text)) binary += String.fromCharCode(byte);
  return btoa(binary);
}

export interface FileNameOptions {
  readonly separator?: string;
  readonly lowercase?: boolean;
}

/**
 * The file-name form of a text: letters of other alphabets written in Latin ones, punctuation
 * dropped, white space made one separator. A text with nothing left (all in a script no table
 * covers) is named by its UTF-8 bytes in Base64 instead, so that it still has a name.
 * Media files keep the defaults ("_", letter case kept).
 */
export function slugifyFileName(text: string, { separator = '_', lowercase = false }: FileNameOptions = {}): string {
  const key = `${separator}\n${String(lowercase)}\n${text}`;
  let name = fileNames.get(key);
  if (name === undefined) {
    name = fileNameForm(text, separator, lowercase) || fileNameForm(base64OfUtf8(text), separator, lowercase);
    if (fileNames.size >= REMEMBERED_NAMES) fileNames.clear();
    fileNames.set(key, name);
  }
  return name;
}

// The names worked out lately: every row of a list that scrolls back into view asks again, and
// the tables take long to go through.
const REMEMBERED_NAMES = 2_000;
const fileNames = new Map<string, string>();
