import { createTranslator, translationResources } from './index';

describe('translator', () => {
  it('falls back to English for a key missing in the current language', () => {
    const translator = createTranslator({
      en: { translation: { home: { title: 'Prophet Tobrenn', hymns: 'Hymns' } } },
      fr: { translation: { home: { title: 'Prophète Tobrenn' } } },
    });
    void translator.changeLanguage('fr');
    expect(translator.t('home.title')).toBe('Prophète Tobrenn');
    expect(translator.t('home.hymns')).toBe('Hymns');
  });

  it('shows English for a translation code without a table', () => {
    const translator = createTranslator(translationResources);
    void translator.changeLanguage('xx');
    expect(translator.t('home.sermon')).toBe('Sermons');
    expect(translator.t('button.confirm_action')).toBe('Are you sure you want to perform this action?');
  });

  it('finds the tables beside it by their file names', () => {
    expect(Object.keys(translationResources)).toEqual(expect.arrayContaining(['en', 'fr']));
    const translator = createTranslator(translationResources);
    void translator.changeLanguage('fr');
    expect(translator.t('home.choose_langue')).toBe('Cliquez sur votre langue (Drapeau)');
  });
});
