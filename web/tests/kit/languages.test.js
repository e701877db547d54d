import { describe, expect, it } from 'vitest';
import { isLangCode, langTagOf, languageCatalogue, matchLangTag } from '../../kit/index.js';

describe('language catalogue', () => {
  it('lists the five languages in order with their names and tags', () => {
    expect(languageCatalogue.map(({ code, native, bcp47 }) => [code, native, bcp47])).toEqual([
      ['zh', '中文', 'zh-CN'],
      ['en', 'English', 'en-US'],
      ['de', 'Deutsch', 'de-DE'],
      ['ja', '日本語', 'ja-JP'],
      ['es', 'Español', 'es-ES'],
    ]);
  });

  it.each([
    ['zh', true],
    ['es', true],
    ['ZH', false],
    ['zh-CN', false],
    ['', false],
    [undefined, false],
    [42, false],
  ])('isLangCode(%j) is %s', (value, expected) => {
    expect(isLangCode(value)).toBe(expected);
  });

  it.each([
    ['de-CH', 'de'],
    ['de-AT', 'de'],
    ['es-419', 'es'],
    ['Ja', 'ja'],
    ['EN-us', 'en'],
    ['zh-HK', 'zh'],
    ['zh-TW', 'zh'],
    ['zh-Hant', 'zh'],
    ['ko-KR', 'en'],
    ['fr-FR', 'en'],
    ['pt-BR', 'en'],
    ['en-GB', 'en'],
    ['', 'en'],
    [null, 'en'],
  ])('matchLangTag(%j) gives %s', (tag, expected) => {
    expect(matchLangTag(tag)).toBe(expected);
  });

  it.each([
    ['zh', 'zh-CN'],
    ['en', 'en'],
    ['de', 'de'],
    ['ja', 'ja'],
    ['es', 'es'],
    ['fr', 'zh-CN'],
  ])('langTagOf(%s) gives %s', (code, tag) => {
    expect(langTagOf(code)).toBe(tag);
  });
});
