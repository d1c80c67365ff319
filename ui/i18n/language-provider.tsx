import { createContext, useCallback, useContext, useLayoutEffect, useMemo, useState, type ReactNode } from 'react';
import { I18nextProvider } from 'react-i18next';
import { translator } from './index';
import type { LanguageRow } from './language-table';
import { isLocaleCode } from './locale-code';
import { isObject, isText, jsonKey, readStored, writeStored } from '../storage/stored-key';

export interface CurrentLanguage {
  /** locale code of the content language */
  readonly lng: string;
  readonly langName: string;
  /** interface translation code */
  readonly webTranslation: string;
}

interface LanguageContextValue extends CurrentLanguage {
  readonly setLng: (lng: string) => void;
  readonly setLangName: (name: string) => void;
  readonly setDefaultLangue: (row: LanguageRow) => void;
}

const DEFAULT_LANGUAGE: CurrentLanguage = { lng: 'en-en', langName: 'English', webTranslation: 'en' };

const LanguageContext = createContext<LanguageContextValue | null>(null);

// A translation code as the tables and the language rows name them: "fr", "zh", "pt-BR".
const TRANSLATION_CODE = /^[A-Za-z]{2,3}(-[A-Za-z0-9]{2,8})?$/;

/**
 * "defauttLangue": the reader's choice, kept across starts as {name, lang, tr}. A choice without a
 * usable name, locale code or translation code is no choice.
 */
export const storedLanguageKey = jsonKey(
  'defauttLangue',
  (value): CurrentLanguage | undefined => {
    if (!isObject(value)) return undefined;
    const { name, lang, tr } = value;
    const usable = isText(name, 200) && name.trim() !== '' && isText(lang, 16) && isLocaleCode(lang) && isText(tr, 16) && TRANSLATION_CODE.test(tr);
    if (!usable) return undefined;
    return { lng: lang, langName: name, webTranslation: tr };
  },
  (language) => ({ name: language.langName, lang: language.lng, tr: language.webTranslation }),
);

// The stored choice is read once, when the interface starts; the translator switches before the
// first text is rendered so that no English flashes by.
function restoreLanguage(): CurrentLanguage {
  const stored = readStored<CurrentLanguage | null>(storedLanguageKey, null);
  if (!stored) return DEFAULT_LANGUAGE;
  void translator.changeLanguage(stored.webTranslation);
  return stored;
}

export function LanguageProvider({ children }: { children: ReactNode }) {
  const [current, setCurrent] = useState(restoreLanguage);

  // Lets the engine pick the right glyphs (Chinese, Japanese) and style by script.
  useLayoutEffect(() => {
    document.documentElement.lang = current.webTranslation;
  }, [current.webTranslation]);

  const setLng = useCallback((lng: string) => setCurrent((previous) => ({ ...previous, lng })), []);
  const setLangName = useCallback((langName: string) => setCurrent((previous) => ({ ...previous, langName })), []);
  const setDefaultLangue = useCallback((row: LanguageRow) => {
    void translator.changeLanguage(row.translation);
    setCurrent({ lng: row.lang, langName: row.name, webTranslation: row.translation });
    writeStored(storedLanguageKey, { lng: row.lang, langName: row.name, webTranslation: row.translation });
  }, []);

  const value = useMemo(
    () => ({ ...current, setLng, setLangName, setDefaultLangue }),
    [current, setLng, setLangName, setDefaultLangue],
  );
  return (
    <I18nextProvider i18n={translator}>
      <LanguageContext.Provider value={value}>{children}</LanguageContext.Provider>
    </I18nextProvider>
  );
}

export function useLanguage(): LanguageContextValue {
  const context = useContext(LanguageContext);
  if (!context) throw new Error('useLanguage must be used within a LanguageProvider');
  return context;
}
