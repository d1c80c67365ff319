import { act, cleanup, render, screen } from '@testing-library/react';
import { useTranslation } from 'react-i18next';
import { translator } from './index';
import { LanguageProvider, useLanguage } from './language-provider';
import { BUILT_IN_LANGUAGES } from './language-table';

const chinese = BUILT_IN_LANGUAGES.find((row) => row.lang === 'cn-zh')!;

function CurrentLanguage() {
  const { t } = useTranslation();
  const { lng, langName, webTranslation, setDefaultLangue } = useLanguage();
  return (
    <>
      <output data-testid="current">{`${lng}|${langName}|${webTranslation}`}</output>
      <output data-testid="title">{t('home.title')}</output>
      <button onClick={() => setDefaultLangue(chinese)}>choose</button>
    </>
  );
}

const renderProvider = () =>
  render(
    <LanguageProvider>
      <CurrentLanguage />
    </LanguageProvider>,
  );

const current = () => screen.getByTestId('current').textContent;

afterEach(() => {
  cleanup();
  localStorage.clear();
  void translator.changeLanguage('en');
});

describe('LanguageProvider', () => {
  it('starts in English when nothing is stored', () => {
    renderProvider();
    expect(current()).toBe('en-en|English|en');
    expect(screen.getByTestId('title').textContent).toBe('Prophet Tobrenn');
  });

  it('restores the stored choice, interface texts included', () => {
    localStorage.setItem('defauttLangue', JSON.stringify({ name: 'Français', lang: 'fr-fr', tr: 'fr' }));
    renderProvider();
    expect(current()).toBe('fr-fr|Français|fr');
    expect(screen.getByTestId('title').textContent).toBe('Prophète Tobrenn');
    expect(document.documentElement.lang).toBe('fr');
  });

  it.each([
    ['text that is not JSON', '{name: Français'],
    ['JSON null', 'null'],
    ['a bare string', '"fr-fr"'],
    ['an object without lang and tr', '{"name":"Français"}'],
    ['a field of the wrong type', '{"name":"Français","lang":"fr-fr","tr":7}'],
    ['a lang that is no locale code', '{"name":"Français","lang":"fr_fr","tr":"fr"}'],
  ])('ignores a stored value that is %s', (_case, stored) => {
    localStorage.setItem('defauttLangue', stored);
    renderProvider();
    expect(current()).toBe('en-en|English|en');
    expect(localStorage.getItem('defauttLangue')).toBe(stored);
  });

  it('setDefaultLangue switches the language and stores exactly name, lang and tr', () => {
    renderProvider();
    act(() => screen.getByRole('button', { name: 'choose' }).click());
    expect(current()).toBe('cn-zh|中文|zh');
    expect(translator.language).toBe('zh');
    expect(JSON.parse(localStorage.getItem('defauttLangue')!)).toStrictEqual({ name: '中文', lang: 'cn-zh', tr: 'zh' });
  });
});
