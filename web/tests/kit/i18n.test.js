import { describe, expect, it, vi } from 'vitest';
import { createI18n } from '../../kit/index.js';
import { brokenStorage, memoryStorage } from '../helpers/fakes.js';

const dict = {
  en: { greet: 'Hello {name}', onlyEnglish: 'English only', pair: '{n} {p}' },
  de: { greet: 'Hallo {name}' },
  zh: {},
  ja: {},
  es: {},
};

function controller(options = {}) {
  return createI18n({ dict, storage: memoryStorage(), navigator: null, ...options });
}

describe('I18n start language', () => {
  it.each([
    ['stored code wins over the navigator', { vl: 'ja' }, 'de-DE', 'ja'],
    ['navigator language when nothing is stored', {}, 'de-CH', 'de'],
    ['Chinese variant from the navigator', {}, 'zh-HK', 'zh'],
    ['unknown navigator language gives English', {}, 'ko-KR', 'en'],
    ['empty navigator language keeps the default', {}, '', 'es'],
    ['stored value that is no code is ignored', { vl: 'zh-CN' }, 'ja-JP', 'ja'],
    ['stored empty text is ignored', { vl: '' }, 'de-DE', 'de'],
  ])('%s', (_, stored, navigatorLanguage, expected) => {
    const i18n = controller({
      storageKey: 'vl',
      storage: memoryStorage(stored),
      navigator: { language: navigatorLanguage },
      defaultLang: 'es',
    });
    i18n.init();
    expect(i18n.getLang()).toBe(expected);
  });

  it('starts in the default language and detects nothing when the navigator option is empty', () => {
    const i18n = controller({ navigator: undefined });
    i18n.init();
    expect(i18n.getLang()).toBe('zh');
  });

  it('treats an unreadable storage as empty', () => {
    const i18n = controller({ storage: brokenStorage(), navigator: { language: 'ja' } });
    i18n.init();
    expect(i18n.getLang()).toBe('ja');
  });

  it('calls no subscriber from init', () => {
    const i18n = controller({ navigator: { language: 'de' } });
    const listener = vi.fn();
    i18n.subscribe(listener);
    i18n.init();
    expect(listener).not.toHaveBeenCalled();
  });
});

describe('I18n setLang', () => {
  it('stores the code and tells subscribers, also when it did not change', () => {
    const storage = memoryStorage();
    const i18n = controller({ storage, storageKey: 'k' });
    const listener = vi.fn(() => expect(i18n.getLang()).toBe('de'));
    i18n.subscribe(listener);
    i18n.setLang('de');
    i18n.setLang('de');
    expect(listener).toHaveBeenCalledTimes(2);
    expect(storage.values.get('k')).toBe('de');
  });

  it.each(['zh-CN', 'fr', '', 'DE', null])('ignores %j', (value) => {
    const storage = memoryStorage();
    const i18n = controller({ storage });
    const listener = vi.fn();
    i18n.subscribe(listener);
    i18n.setLang(value);
    expect(i18n.getLang()).toBe('zh');
    expect(listener).not.toHaveBeenCalled();
    expect(storage.values.size).toBe(0);
  });

  it('still changes the language when the storage cannot be written', () => {
    const i18n = controller({ storage: brokenStorage() });
    expect(() => i18n.setLang('es')).not.toThrow();
    expect(i18n.getLang()).toBe('es');
  });

  it('stops calling a listener once it unsubscribed', () => {
    const i18n = controller();
    const listener = vi.fn();
    const unsubscribe = i18n.subscribe(listener);
    unsubscribe();
    i18n.setLang('en');
    expect(listener).not.toHaveBeenCalled();
  });
});

describe('I18n t', () => {
  it('looks up the current language, then English, then gives the key', () => {
    const i18n = controller();
    i18n.setLang('de');
    expect(i18n.t('greet', { name: 'Ada' })).toBe('Hallo Ada');
    expect(i18n.t('onlyEnglish')).toBe('English only');
    expect(i18n.t('missing.key')).toBe('missing.key');
    expect(i18n.t('constructor')).toBe('constructor');
    expect(() => i18n.t(undefined, { name: 'x' })).not.toThrow();
  });

  it('keeps placeholders without a parameter and inserts values unescaped', () => {
    const i18n = controller({ defaultLang: 'en' });
    expect(i18n.t('greet')).toBe('Hello {name}');
    expect(i18n.t('greet', { name: '<b>x</b>' })).toBe('Hello <b>x</b>');
    expect(i18n.t('greet', { name: 0 })).toBe('Hello 0');
  });

  it.each([
    ['a value naming a later parameter', { n: 'a{p}', p: 'b' }, 'a{p} b'],
    ['a value naming an earlier parameter', { p: 'b', n: 'a{p}' }, 'a{p} b'],
    ['values naming each other', { n: '{p}{n}', p: '{n}' }, '{p}{n} {n}'],
    ['a name built of two placeholders', { n: '{s}{f}.txt', p: '2.0 KB' }, '{s}{f}.txt 2.0 KB'],
    ['a value with a dollar pattern', { n: '$&$1', p: '$`' }, '$&$1 $`'],
  ])('fills every placeholder in one pass, never inside %s', (_, params, expected) => {
    const i18n = controller({ defaultLang: 'en' });
    expect(i18n.t('pair', params)).toBe(expected);
  });
});
