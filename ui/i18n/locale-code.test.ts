import { flagImageOf, isLocaleCode, localeCodeParts, textDirectionOf } from './locale-code';

describe('locale code', () => {
  it.each([
    ['fr-fr', 'fr', 'fr'],
    ['FR-FR', 'FR', 'FR'],
    ['cn-zh', 'cn', 'zh'],
    ['en-usa', 'en', 'usa'],
    ['ab-cdef', 'ab', 'cdef'],
  ])('accepts %s as country part %s and language part %s', (code, countryPart, languagePart) => {
    expect(isLocaleCode(code)).toBe(true);
    expect(localeCodeParts(code)).toEqual({ countryPart, languagePart });
  });

  it.each(['fra-fr', 'fr_fr', 'fr-', 'fr-frenc', 'f-fr', '', 'fr-fr ', 'é1-fr'])('refuses %j', (code) => {
    expect(isLocaleCode(code)).toBe(false);
    expect(() => localeCodeParts(code)).toThrow(`Invalid format: ${code} must be in the format 'AA-AA{BC}'`);
  });

  it('names the flag after the country part', () => {
    expect(flagImageOf('cn-zh')).toBe('/images/drapeau/cn.jpg');
  });

  it.each([
    ['sa-ar', 'rtl'],
    ['ir-fa', 'rtl'],
    ['SA-AR', 'rtl'],
    ['fr-fr', 'ltr'],
    ['cn-zh', 'ltr'],
    // The country part does not count: Persian content from Afghanistan is right to left too.
    ['af-fa', 'rtl'],
    ['ar-es', 'ltr'],
  ])('reads %s as written %s by its language part', (code, direction) => {
    expect(textDirectionOf(code)).toBe(direction);
  });
});
