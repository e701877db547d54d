import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { render } from '../helpers/render.jsx';

// The page module picks its language when it loads, so each test loads it afresh.
async function loadPage({ stored, navigatorLanguage = 'en-US' } = {}) {
  vi.resetModules();
  localStorage.clear();
  if (stored !== undefined) localStorage.setItem('vorntide_lang', stored);
  vi.spyOn(navigator, 'language', 'get').mockReturnValue(navigatorLanguage);
  return import('../../src/i18n/pageI18n.js');
}

beforeEach(() => document.documentElement.removeAttribute('lang'));
afterEach(() => vi.restoreAllMocks());

describe('page language at load', () => {
  it.each([
    [undefined, 'de-CH', 'de', 'de'],
    [undefined, 'zh-HK', 'zh', 'zh-CN'],
    [undefined, 'ko-KR', 'en', 'en'],
    [undefined, '', 'en', 'en'],
    ['ja', 'de-DE', 'ja', 'ja'],
    ['zh-CN', 'es-ES', 'es', 'es'],
  ])('stored %j with navigator %j starts in %s', async (stored, navigatorLanguage, code, tag) => {
    const page = await loadPage({ stored, navigatorLanguage });
    expect(page.pageI18n.getLang()).toBe(code);
    expect(page.appLangTag()).toBe(tag);
    expect(document.documentElement.lang).toBe(tag);
  });
});

describe('setAppLang', () => {
  it('maps zh-CN to zh, stores it and labels the document', async () => {
    const page = await loadPage();
    page.setAppLang('zh-CN');
    expect(page.pageI18n.getLang()).toBe('zh');
    expect(localStorage.getItem('vorntide_lang')).toBe('zh');
    expect(document.documentElement.lang).toBe('zh-CN');
  });

  it('does nothing for the current tag or a tag that is no code', async () => {
    const page = await loadPage({ stored: 'de' });
    const listener = vi.fn();
    page.subscribeLang(listener);
    page.setAppLang('de');
    page.setAppLang('fr');
    expect(listener).not.toHaveBeenCalled();
    expect(page.pageI18n.getLang()).toBe('de');
  });
});

describe('tr and trIfKey', () => {
  it('fills parameters and keeps the ones not given', async () => {
    const { tr } = await loadPage();
    expect(tr('status.scanning', { p: 'C:\\Temp' })).toBe('Scanning: C:\\Temp');
    expect(tr('sel.selected', { n: 3 })).toBe('Selected: 3 ({s})');
    expect(tr('no.such.key')).toBe('no.such.key');
  });

  it('translates dictionary keys and passes free text through', async () => {
    const { trIfKey } = await loadPage({ stored: 'de' });
    expect(trIfKey('rule.action.safeToClean')).toBe('Kann bereinigt werden');
    expect(trIfKey('old builds')).toBe('old builds');
    expect(trIfKey('toString')).toBe('toString');
  });
});

describe('useLangTag', () => {
  it('renders again with the new tag on every language change', async () => {
    const page = await loadPage();
    function Probe() {
      return <span>{page.useLangTag()}</span>;
    }
    const view = render(<Probe />);
    expect(view.container.textContent).toBe('en');
    act(() => page.setAppLang('zh-CN'));
    expect(view.container.textContent).toBe('zh-CN');
    act(() => page.setAppLang('ja'));
    expect(view.container.textContent).toBe('ja');
    view.unmount();
  });
});
