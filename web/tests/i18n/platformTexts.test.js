import { afterEach, describe, expect, it } from 'vitest';
import { dictionaries } from '../../src/i18n/dictionaries.js';
import { pageI18n } from '../../src/i18n/pageI18n.js';
import { platformText } from '../../src/i18n/platformTexts.js';
import { installPageApi, removePageApi } from '../helpers/pageApi.js';

const LANGUAGES = ['en', 'zh', 'de', 'ja', 'es'];
// The words of Windows in each language: its Explorer and its drive letters.
const WINDOWS_WORDS = /Explorer|Explorador|资源管理器|エクスプローラー|C:/;
const KEYS = ['addr.placeholder', 'sel.openInExplorer', 'tip.openHint'];

afterEach(() => {
  removePageApi();
  pageI18n.setLang('en');
});

const textsIn = (lang) => {
  pageI18n.setLang(lang);
  return KEYS.map(platformText);
};

describe('texts of the platform the shell tells', () => {
  it.each(LANGUAGES)('on Linux in %s name the file manager and Linux paths', (lang) => {
    installPageApi({ platform: 'linux' });
    const [address, selection, hint] = textsIn(lang);
    expect(address).toBe(dictionaries[lang]['addr.placeholderPosix']);
    expect(address).toMatch(/ \/ .*\/home/);
    expect(selection).toBe(dictionaries[lang]['sel.openInFileManager']);
    expect(hint).toBe(dictionaries[lang]['tip.openHintFileManager']);
    for (const text of [address, selection, hint]) expect(text).not.toMatch(WINDOWS_WORDS);
  });

  it.each([
    ['outside the shell', null],
    ['on Windows', { platform: 'windows' }],
    ['from a shell that does not tell', {}],
    ['from a shell that tells something else than a text', { platform: { name: 'linux' } }],
  ])('%s keep the Windows texts', (_, api) => {
    if (api) installPageApi(api);
    expect(textsIn('en')).toEqual([
      'Enter a path, e.g. C:\\ or C:\\Users',
      'Open in Explorer',
      'Select it, then press Enter to open in Explorer',
    ]);
  });

  it('leave every other key as it is', () => {
    installPageApi({ platform: 'linux' });
    expect(platformText('btn.scan')).toBe('Scan');
  });
});
