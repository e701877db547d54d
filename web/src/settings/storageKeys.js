// Page settings in the webview's local storage, shared by the main and tray pages.
export const LANG_STORAGE_KEY = 'vorntide_lang';
export const THEME_STORAGE_KEY = 'vorntide_theme';
