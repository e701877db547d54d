import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import { DARK_QUERY, pageStorage, readStored, textsFor, themePrefOf, TrayMenu } from '../../kit/index.js';
import { hideCurrentWindow, invoke } from '../shell/shell.js';
import { LANG_STORAGE_KEY, THEME_STORAGE_KEY } from '../settings/storageKeys.js';

const TRAY_WIDTH = 210;
const CLOSE_DELAY_MS = 100;

const LABELS = {
  prefs: { zh: '首选项...', en: 'Preferences...', de: 'Einstellungen', ja: '環境設定', es: 'Preferencias' },
  quit: { zh: '退出', en: 'Quit', de: 'Beenden', ja: '終了', es: 'Salir' },
};

export function trayItems(lang) {
  return [
    { action: 'prefs', label: textsFor(LABELS.prefs, lang) },
    { sep: true },
    { action: 'quit', label: textsFor(LABELS.quit, lang) },
  ];
}

// Stored language as the main page wrote it; without one, the webview's language.
export function trayLang(stored, navigatorLanguage) {
  const value = stored ?? '';
  if (value.startsWith('zh')) return 'zh';
  if (value !== '') return value;
  const tag = String(navigatorLanguage ?? '').toLowerCase();
  return ['de', 'ja', 'es', 'zh'].find((code) => tag.startsWith(code)) ?? 'en';
}

function followTheme(win, storedPref) {
  const pref = themePrefOf(storedPref);
  const query = typeof win.matchMedia === 'function' ? win.matchMedia(DARK_QUERY) : null;
  const apply = () => {
    const dark = pref === 'dark' || (pref === 'system' && Boolean(query?.matches));
    win.document.documentElement.classList.toggle('light', !dark);
  };
  apply();
  query?.addEventListener?.('change', apply);
}

function trayRoot(win) {
  return win.document.getElementById('tray-root');
}

// Asks the native side for a window that fits the menu; this call is also the
// page's sign of life after every show.
export function trayFit(win = window) {
  try {
    const height = Math.ceil(trayRoot(win).scrollHeight) + 2;
    invoke('resize_tray_menu', { width: TRAY_WIDTH, height }).catch(() => {});
  } catch {
    // Nothing to measure: the window keeps its size.
  }
}

export function closeTrayMenu(win = window) {
  const root = trayRoot(win);
  root.classList.add('closing');
  win.setTimeout(() => {
    root.classList.remove('closing');
    hideCurrentWindow();
  }, CLOSE_DELAY_MS);
}

function sendAction(action) {
  invoke('tray_menu_action', { action }).catch(() => {});
}

export function startTrayPage(win = window) {
  const storage = pageStorage(win);
  followTheme(win, readStored(storage, THEME_STORAGE_KEY));
  const lang = trayLang(readStored(storage, LANG_STORAGE_KEY), win.navigator?.language);
  const root = trayRoot(win);
  flushSync(() => {
    createRoot(root).render(<TrayMenu items={trayItems(lang)} lang={lang} onAction={sendAction} />);
  });
  win.__zqTrayFit = () => trayFit(win);
  // A hidden webview delivers no size observation until it is shown, so the
  // window takes the menu's size now, before its first show.
  trayFit(win);
  new win.ResizeObserver(() => trayFit(win)).observe(root);
  win.addEventListener('blur', () => closeTrayMenu(win));
  win.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') closeTrayMenu(win);
  });
  hideCurrentWindow();
}
