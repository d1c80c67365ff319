import { createTranslator, translationResources } from '../../i18n/index';

// A translator of its own per language, so that tests never switch the shared one.
export function translatorFor(language: string) {
  const translator = createTranslator(translationResources);
  void translator.changeLanguage(language);
  return translator;
}
