import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { PAGE_API_NAME } from '../../src/shell/shell.js';
import { startTrayPage, trayItems, trayLang } from '../../src/tray/trayPage.jsx';
import { fakeMediaQuery, memoryStorage } from '../helpers/fakes.js';

describe('trayLang', () => {
  it.each([
    ['zh-TW', 'de-DE', 'zh'],
    ['zh-CN', 'en-US', 'zh'],
    ['zh', 'en-US', 'zh'],
    ['en', 'de-DE', 'en'],
    ['fr', 'de-DE', 'fr'],
    [null, 'ja-JP', 'ja'],
    ['', 'DE-at', 'de'],
    [null, 'es-419', 'es'],
    [null, 'zh-HK', 'zh'],
    [null, 'ko-KR', 'en'],
    [null, undefined, 'en'],
  ])('stored %j with webview language %j gives %s', (stored, navigatorLanguage, lang) => {
    expect(trayLang(stored, navigatorLanguage)).toBe(lang);
  });
});

describe('trayItems', () => {
  it.each([
    ['zh', '首选项...', '退出'],
    ['en', 'Preferences...', 'Quit'],
    ['de', 'Einstellungen', 'Beenden'],
    ['ja', '環境設定', '終了'],
    ['es', 'Preferencias', 'Salir'],
    ['fr', 'Preferences...', 'Quit'],
  ])('%s: prefs %s, separator, quit %s', (lang, prefs, quit) => {
    expect(trayItems(lang)).toEqual([
      { action: 'prefs', label: prefs },
      { sep: true },
      { action: 'quit', label: quit },
    ]);
  });
});

describe('startTrayPage', () => {
  let api;
  let observed;
  let query;
  let win;
  let frame;

  // Each test loads the page into a fresh frame, as the webview loads it once per window.
  function loadFrame(stored = {}, prepare = () => {}) {
    frame = document.createElement('iframe');
    document.body.append(frame);
    win = frame.contentWindow;
    win.document.body.innerHTML = '<div id="tray-root"></div>';
    Object.defineProperty(win, 'localStorage', { value: memoryStorage(stored) });
    win.setTimeout = (callback, delay) => setTimeout(callback, delay);
    win.matchMedia = vi.fn(() => query);
    win.ResizeObserver = class {
      constructor(callback) {
        this.callback = callback;
      }
      observe(element) {
        observed.push({ element, fire: () => this.callback([]) });
      }
    };
    prepare(win);
    startTrayPage(win);
  }

  beforeEach(() => {
    vi.useFakeTimers();
    api = { invoke: vi.fn(async () => null), window: { hide: vi.fn(async () => {}) } };
    globalThis[PAGE_API_NAME] = api;
    observed = [];
    query = fakeMediaQuery(true);
  });

  afterEach(() => {
    vi.useRealTimers();
    delete globalThis[PAGE_API_NAME];
    frame.remove();
  });

  const root = () => win.document.getElementById('tray-root');
  const isClosing = () => root().classList.contains('closing');
  const resizeCalls = () => api.invoke.mock.calls.filter(([command]) => command === 'resize_tray_menu');
  const pressKey = (key) => win.dispatchEvent(new win.KeyboardEvent('keydown', { key }));
  const blur = () => win.dispatchEvent(new win.Event('blur'));

  it('renders the menu, hides its window and observes the root', () => {
    loadFrame({ vorntide_lang: 'de' });
    expect([...root().querySelectorAll('.vyk-traymenu-label')].map((label) => label.textContent)).toEqual([
      'Einstellungen',
      'Beenden',
    ]);
    expect(root().querySelector('.vyk-traymenu').ariaLabel).toBe('Menü');
    expect(api.window.hide).toHaveBeenCalledTimes(1);
    expect(observed.map(({ element }) => element)).toEqual([root()]);
  });

  it('fits at load, on every observation and on every fit call with width 210 and the rounded-up height plus 2', () => {
    loadFrame({}, (frameWindow) => {
      vi.spyOn(frameWindow.HTMLElement.prototype, 'scrollHeight', 'get').mockReturnValue(98.4);
    });
    expect(resizeCalls()).toEqual([['resize_tray_menu', { width: 210, height: 101 }]]);
    observed[0].fire();
    win.__zqTrayFit();
    expect(resizeCalls()).toEqual([
      ['resize_tray_menu', { width: 210, height: 101 }],
      ['resize_tray_menu', { width: 210, height: 101 }],
      ['resize_tray_menu', { width: 210, height: 101 }],
    ]);
  });

  it('swallows a refused resize and a fit without a root', async () => {
    api.invoke.mockRejectedValue('no window');
    loadFrame();
    win.__zqTrayFit();
    root().remove();
    expect(() => win.__zqTrayFit()).not.toThrow();
    await vi.runAllTimersAsync();
  });

  it('sends the clicked action', () => {
    loadFrame();
    root().querySelector('[data-action="quit"]').click();
    root().querySelector('.vyk-traymenu-sep').click();
    root().querySelector('[data-action="prefs"]').click();
    expect(api.invoke.mock.calls.filter(([command]) => command === 'tray_menu_action')).toEqual([
      ['tray_menu_action', { action: 'quit' }],
      ['tray_menu_action', { action: 'prefs' }],
    ]);
  });

  it.each([
    ['blur', blur],
    ['Escape', () => pressKey('Escape')],
  ])('%s fades the menu and hides the window 100 ms later', (_, close) => {
    loadFrame();
    api.window.hide.mockClear();
    close();
    expect(isClosing()).toBe(true);
    vi.advanceTimersByTime(99);
    expect(api.window.hide).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(api.window.hide).toHaveBeenCalledTimes(1);
    expect(isClosing()).toBe(false);
  });

  it('ignores other keys', () => {
    loadFrame();
    pressKey('Enter');
    expect(isClosing()).toBe(false);
  });

  it('schedules one hide per close and ends opaque', () => {
    loadFrame();
    api.window.hide.mockClear();
    pressKey('Escape');
    vi.advanceTimersByTime(40);
    blur();
    vi.advanceTimersByTime(200);
    expect(api.window.hide).toHaveBeenCalledTimes(2);
    expect(isClosing()).toBe(false);
  });

  it.each([
    ['light', true, true, true],
    ['dark', false, false, false],
    ['system', true, false, true],
    ['system', false, true, false],
    ['bogus', false, true, false],
  ])(
    'theme %s with a dark system %s is light %s, after a system change light %s',
    (stored, dark, light, lightAfter) => {
      query = fakeMediaQuery(dark);
      loadFrame({ vorntide_theme: stored });
      const isLight = () => win.document.documentElement.classList.contains('light');
      expect(isLight()).toBe(light);
      query.set(!dark);
      expect(isLight()).toBe(lightAfter);
    },
  );

  it('renders without the page API, hiding nothing and refusing commands quietly', async () => {
    delete globalThis[PAGE_API_NAME];
    loadFrame();
    win.__zqTrayFit();
    root().querySelector('[data-action="quit"]').click();
    expect(root().querySelectorAll('.vyk-traymenu-item')).toHaveLength(2);
    await vi.runAllTimersAsync();
  });
});
