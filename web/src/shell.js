// The pages reach the desktop program only through the page API object that
// the shell injects into every page it loads (see web/README.md).
export const PAGE_API_NAME = '__VORNTIDE__';
export const OUTSIDE_SHELL = 'not running inside Vorntide';

function pageApi() {
  return globalThis[PAGE_API_NAME] ?? null;
}

// Calls a native command with its named arguments; outside the shell the call
// is refused at once.
export function invoke(command, args = {}) {
  const api = pageApi();
  if (!api) return Promise.reject(OUTSIDE_SHELL);
  return api.invoke(command, args);
}

// Hides the window that shows this page; nothing happens outside the shell.
export function hideCurrentWindow() {
  const api = pageApi();
  if (!api) return;
  new Promise((resolve) => resolve(api.window.hide())).catch(() => {});
}
