import i18next, { type i18n as Translator, type Resource } from 'i18next';

// One table per interface translation code ("./fr.json" -> "fr"); whatever tables exist are used.
const tables = import.meta.glob<{ default: Record<string, unknown> }>('./*.json', { eager: true });

export const translationResources: Resource = Object.fromEntries(
  Object.entries(tables).map(([file, table]) => [file.replace(/^\.\/(.+)\.json$/, '$1'), { translation: table.default }]),
);

// Every key missing in a translation, and every code without a table, falls back to English.
export function createTranslator(resources: Resource): Translator {
  const translator = i18next.createInstance();
  void translator.init({
    resources,
    lng: 'en',
    fallbackLng: 'en',
    initAsync: false,
    interpolation: { escapeValue: false },
    showSupportNotice: false,
  });
  return translator;
}

// The interface's one translator, handed to React by the language provider.
export const translator = createTranslator(translationResources);
