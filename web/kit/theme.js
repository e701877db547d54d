import { createListeners } from './listeners.js';
import { pageStorage, readStored, writeStored } from './storage.js';

export const THEME_PREFS = ['system', 'light', 'dark'];
export const DARK_QUERY = '(prefers-color-scheme: dark)';

export function themePrefOf(value) {
  return THEME_PREFS.includes(value) ? value : 'system';
}

function pageMatchMedia() {
  return typeof globalThis.matchMedia === 'function' ? globalThis.matchMedia.bind(globalThis) : null;
}

export function createThemeController({
  storageKey = 'vyk.theme',
  storage = pageStorage(),
  matchMedia = pageMatchMedia(),
  document = globalThis.document ?? null,
} = {}) {
  const listeners = createListeners();
  const query = matchMedia ? matchMedia(DARK_QUERY) : null;
  let pref = themePrefOf(readStored(storage, storageKey));
  let stopFollowing = null;

  function isDark() {
    if (pref === 'system') return !query || query.matches;
    return pref === 'dark';
  }

  function apply() {
    document?.documentElement.classList.toggle('light', !isDark());
  }

  function onSystemChange() {
    if (pref !== 'system') return;
    apply();
    listeners.notify();
  }

  return {
    getPref: () => pref,
    setPref(value) {
      if (!THEME_PREFS.includes(value)) return;
      pref = value;
      listeners.notify();
      writeStored(storage, storageKey, value);
      apply();
    },
    subscribe: listeners.subscribe,
    isDark,
    apply,
    init() {
      apply();
      if (stopFollowing) return stopFollowing;
      if (typeof query?.addEventListener !== 'function') return () => {};
      query.addEventListener('change', onSystemChange);
      stopFollowing = () => {
        query.removeEventListener('change', onSystemChange);
        stopFollowing = null;
      };
      return stopFollowing;
    },
  };
}
