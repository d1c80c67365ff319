import { databaseExists } from '../data/database-exists';
import { fetchListPage } from '../data/list-page';
import { LISTS } from '../data/lists';
import type { LanguageRow } from '../i18n/language-table';
import { flagImageOf, isLocaleCode, localeCodeParts } from '../i18n/locale-code';
import { newerRelease, type ReleaseRecord } from './release-records';

/** A language of the header's menu: its row, and the newer release when one is available. */
export interface LanguageMenuRow extends LanguageRow {
  readonly currentUpdate: ReleaseRecord | null;
}

interface LangueRecord {
  readonly id: number;
  readonly initial: string;
  readonly libelle: string;
  readonly web_translation: string;
}

/** The first part of the query key of the menu rows; the second is the content language. */
export const LANGUAGE_MENU_ROWS = 'language-menu-rows';

// Within the installed and the other languages alike, these come first, in this order.
const FIRST_CODES = ['en-en', 'fr-fr', 'es-es', 'pt-pt'];

/** Installed languages first; in each group the four first codes, then the table's order. */
export function menuOrder<T extends Pick<LanguageRow, 'lang' | 'exist'>>(rows: readonly T[]): T[] {
  const rank = (row: T) => {
    const first = FIRST_CODES.indexOf(row.lang);
    return (row.exist ? 0 : FIRST_CODES.length + 1) + (first === -1 ? FIRST_CODES.length : first);
  };
  // Sorting is stable: rows of one rank keep the table's order.
  return [...rows].sort((a, b) => rank(a) - rank(b));
}

async function menuRowOf(record: LangueRecord): Promise<LanguageMenuRow> {
  return {
    id: record.id,
    name: record.libelle,
    lang: record.initial,
    countryFip: localeCodeParts(record.initial).countryPart,
    icon: flagImageOf(record.initial),
    translation: record.web_translation,
    exist: await databaseExists(record.initial),
    currentUpdate: newerRelease(record.initial),
  };
}

/** The active languages with an interface translation, from the common database, in menu order. */
export async function loadLanguageMenuRows(code: string): Promise<LanguageMenuRow[]> {
  const { data } = await fetchListPage<LangueRecord>(code, LISTS.langues, { is_active: true, web_translation: true, per_page: 1000 });
  // A code that is not a locale code names no database and no flag.
  const rows = await Promise.all(data.filter((record) => isLocaleCode(record.initial)).map(menuRowOf));
  return menuOrder(rows);
}
