import { describe, expect, it, vi } from 'vitest';
import { createThemeController } from '../../kit/index.js';
import { brokenStorage, fakeMediaQuery, memoryStorage } from '../helpers/fakes.js';

function setup({ stored, systemDark = true, storage, matchMedia } = {}) {
  const query = fakeMediaQuery(systemDark);
  const store = storage ?? memoryStorage(stored === undefined ? {} : { theme: stored });
  const root = document.createElement('html');
  const controller = createThemeController({
    storageKey: 'theme',
    storage: store,
    matchMedia: matchMedia === undefined ? vi.fn(() => query) : matchMedia,
    document: { documentElement: root },
  });
  return { controller, query, store, root, isLight: () => root.classList.contains('light') };
}

describe('ThemeController preference', () => {
  it.each([
    ['light', 'light'],
    ['dark', 'dark'],
    ['system', 'system'],
    ['Dark', 'system'],
    ['', 'system'],
    [undefined, 'system'],
  ])('stored %j reads as %s', (stored, pref) => {
    expect(setup({ stored }).controller.getPref()).toBe(pref);
  });

  it('reads "system" from an unreadable storage and survives a failed write', () => {
    const { controller, isLight } = setup({ storage: brokenStorage(), systemDark: true });
    expect(controller.getPref()).toBe('system');
    controller.setPref('light');
    expect(controller.getPref()).toBe('light');
    expect(isLight()).toBe(true);
  });

  it('applies nothing at creation', () => {
    expect(setup({ stored: 'light' }).isLight()).toBe(false);
  });

  it('setPref tells subscribers before it stores and applies', () => {
    const { controller, store, isLight } = setup({ systemDark: true });
    const seen = [];
    controller.subscribe(() => seen.push([controller.getPref(), store.values.get('theme'), isLight()]));
    controller.setPref('light');
    expect(seen).toEqual([['light', undefined, false]]);
    expect(store.values.get('theme')).toBe('light');
    expect(isLight()).toBe(true);
  });

  it.each(['Light', 'auto', '', null])('setPref ignores %j without telling anyone', (value) => {
    const { controller, store } = setup({ stored: 'dark' });
    const listener = vi.fn();
    controller.subscribe(listener);
    controller.setPref(value);
    expect(controller.getPref()).toBe('dark');
    expect(listener).not.toHaveBeenCalled();
    expect(store.values.get('theme')).toBe('dark');
  });
});

describe('ThemeController dark or light', () => {
  it.each([
    ['dark', false, true],
    ['light', true, false],
    ['system', true, true],
    ['system', false, false],
  ])('%s under a system dark=%s is dark=%s', (stored, systemDark, dark) => {
    const { controller, isLight } = setup({ stored, systemDark });
    expect(controller.isDark()).toBe(dark);
    controller.apply();
    expect(isLight()).toBe(!dark);
  });

  it('treats "system" as dark without a media query and follows nothing', () => {
    const { controller, isLight } = setup({ stored: 'system', matchMedia: null });
    expect(controller.isDark()).toBe(true);
    const stop = controller.init();
    expect(isLight()).toBe(false);
    expect(() => stop()).not.toThrow();
  });

  it('applies nothing without a document', () => {
    const controller = createThemeController({ storage: memoryStorage(), matchMedia: null, document: null });
    controller.init();
    controller.setPref('light');
    expect(controller.getPref()).toBe('light');
    expect(controller.isDark()).toBe(false);
    expect(globalThis.document.documentElement.classList.contains('light')).toBe(false);
  });
});

describe('ThemeController following the system', () => {
  it('applies at init and follows system changes under "system"', () => {
    const { controller, query, isLight } = setup({ stored: 'system', systemDark: true });
    const listener = vi.fn();
    controller.subscribe(listener);
    controller.init();
    expect(isLight()).toBe(false);
    query.set(false);
    expect(isLight()).toBe(true);
    expect(listener).toHaveBeenCalledTimes(1);
  });

  it('ignores system changes under a fixed preference', () => {
    const { controller, query, isLight } = setup({ stored: 'light', systemDark: false });
    const listener = vi.fn();
    controller.subscribe(listener);
    controller.init();
    query.set(true);
    expect(isLight()).toBe(true);
    expect(listener).not.toHaveBeenCalled();
  });

  it('a second init applies again and returns the same stop; stop ends the following', () => {
    const { controller, query, root, isLight } = setup({ stored: 'system', systemDark: true });
    const stop = controller.init();
    root.classList.add('light');
    expect(controller.init()).toBe(stop);
    expect(isLight()).toBe(false);
    expect(query.listenerCount()).toBe(1);
    stop();
    expect(query.listenerCount()).toBe(0);
    query.set(false);
    expect(isLight()).toBe(false);
  });
});
