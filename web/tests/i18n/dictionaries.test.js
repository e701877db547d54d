import { describe, expect, it } from 'vitest';
import { dictionaries } from '../../src/i18n/dictionaries.js';
import { englishTexts, translatedForms } from '../helpers/dictionaryTexts.js';

const placeholders = (text) => (text.match(/\{[A-Za-z]+\}/g) ?? []).sort();
const english = dictionaries.en;
// Keys of the native drive kinds and of the Linux wording (example paths, file manager).
const PLATFORM_KEYS = [
  'addr.placeholderPosix',
  'sel.openInFileManager',
  'tip.openHintFileManager',
  'drive.kind.removable',
  'drive.kind.local',
  'drive.kind.network',
  'drive.kind.optical',
  'drive.kind.ramDisk',
  'drive.kind.unknown',
];

describe('dictionaries', () => {
  it('hold 132 keys in English', () => {
    expect(Object.keys(english)).toHaveLength(132);
  });

  it.each(['zh', 'de', 'ja', 'es'])('%s holds the English keys in the same order', (code) => {
    expect(Object.keys(dictionaries[code])).toEqual(Object.keys(english));
  });

  it.each(['zh', 'de', 'ja', 'es'])('%s keeps every placeholder of the English text', (code) => {
    const mismatched = Object.keys(english).filter(
      (key) => placeholders(dictionaries[code][key]).join() !== placeholders(english[key]).join(),
    );
    expect(mismatched).toEqual([]);
  });

  it('every text is a non-empty string', () => {
    for (const dictionary of Object.values(dictionaries)) {
      for (const text of Object.values(dictionary)) expect(text).toMatch(/\S/);
    }
  });

  it('English holds every page text word for word, in order, besides the platform keys', () => {
    const pageTexts = Object.entries(english).filter(([key]) => !PLATFORM_KEYS.includes(key));
    expect(pageTexts).toEqual(englishTexts);
    expect(PLATFORM_KEYS.every((key) => key in english)).toBe(true);
  });

  it.each(translatedForms)('%s keeps its form in zh, de, ja and es', (key, ...texts) => {
    expect(['zh', 'de', 'ja', 'es'].map((code) => dictionaries[code][key])).toEqual(texts);
  });

  it.each([
    ['btn.pause', '⏸'],
    ['btn.resume', '▶'],
  ])('%s begins with %s in every language', (key, symbol) => {
    for (const dictionary of Object.values(dictionaries)) expect(dictionary[key].startsWith(symbol)).toBe(true);
  });

  it.each([
    ['zh', 'btn.export', '导出报告'],
    ['zh', 'export.saved', '报告已保存：{n}'],
    ['de', 'tip.pct', '{p} % der gescannten Gesamtmenge'],
    ['de', 'rule.action.safeToClean', 'Kann bereinigt werden'],
    ['ja', 'item.moreFiles', 'ほか {n} ファイル'],
    ['es', 'unit.file', '{n} archivo'],
    ['en', 'addr.placeholder', 'Enter a path, e.g. C:\\ or C:\\Users'],
  ])('%s %s reads %s', (code, key, text) => {
    expect(dictionaries[code][key]).toBe(text);
  });
});
