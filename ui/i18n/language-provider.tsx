import { createContext, useCallback, useContext, useLayoutEffect, useMemo, useState, type ReactNode } from 'react';
import { I18nextProvider } from 'react-i18next';
import { translator } from './index';
import type { LanguageRow } from './language-table';
import { isLocaleCode } from './locale-code';

// The reader's choice, kept across starts as {name, lang, tr}.
const STORAGE_KEY = 'defauttLangue';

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

function readStoredLanguage(): CurrentLanguage | null {
  const text = localStorage.getItem(STORAGE_KEY);
  if (text === null) return null;
  try {
    const stored: unknown = JSON.parse(text);
    if (typeof stored !== 'object' || stored === null) return null;
    const { name, lang, tr } = stored as Record<string, unknown>;
    if (typeof name !== 'string' || typeof lang !== 'string' || typeof tr !== 'string' || !isLocaleCode(lang) || !tr) {
      return null;
    }
    return { lng: lang, langName: name, webTranslation: tr };
  } catch {
    return null;
  }
}

// The stored choice is read once, when the interface starts; the translator switches before the
// first text is rendered so that no English flashes by.
function restoreLanguage(): CurrentLanguage {
  const stored = readStoredLanguage();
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
    localStorage.setItem(STORAGE_KEY, JSON.stringify({ name: row.name, lang: row.lang, tr: row.translation }));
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
