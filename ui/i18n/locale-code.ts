// A content language is named by a locale code such as "fr-fr" or "cn-zh": the first part names
// the flag, the database folder and the first media folder; the second the database file suffix
// and the second media folder.
export const LOCALE_CODE_PATTERN = /^[A-Za-z]{2}-[A-Za-z]{2,4}$/;

export interface LocaleCodeParts {
  readonly countryPart: string;
  readonly languagePart: string;
}

export function isLocaleCode(code: string): boolean {
  return LOCALE_CODE_PATTERN.test(code);
}

export function localeCodeParts(code: string): LocaleCodeParts {
  if (!isLocaleCode(code)) throw new Error(`Invalid format: ${code} must be in the format 'AA-AA{BC}'`);
  const [countryPart = '', languagePart = ''] = code.split('-');
  return { countryPart, languagePart };
}

export function flagImageOf(code: string): string {
  return `/images/drapeau/${localeCodeParts(code).countryPart}.jpg`;
}

// Languages written from right to left, by their language part: the ones offered (Arabic,
// Persian) and their neighbours a content server may add.
const RIGHT_TO_LEFT = new Set(['ar', 'fa', 'he', 'ur', 'ps', 'sd', 'ug', 'yi', 'dv', 'ckb']);

/** The direction the content language is written in; the layout stays left to right either way. */
export function textDirectionOf(code: string): 'ltr' | 'rtl' {
  return RIGHT_TO_LEFT.has(localeCodeParts(code).languagePart.toLowerCase()) ? 'rtl' : 'ltr';
}
