// The pages reach the desktop program only through the page API object that
// the shell injects into every page it loads (see web/README.md).
export const PAGE_API_NAME = '__VORNTIDE__';
export const OUTSIDE_SHELL = 'not running inside Vorntide';
// Sent by the shell to the page of a window whenever that window's size changes.
export const WINDOW_RESIZED_EVENT = 'window-resized';

function pageApi() {
  return globalThis[PAGE_API_NAME] ?? null;
}

export function insideShell() {
  return pageApi() !== null;
}

// The operating system the shell runs on, as its page API tells it ("linux");
// null outside the shell or when the shell does not tell.
export function shellPlatform() {
  const platform = pageApi()?.platform;
  return typeof platform === 'string' ? platform : null;
}

// Calls a page API operation; outside the shell the call is refused at once.
function call(operation) {
  const api = pageApi();
  if (!api) return Promise.reject(OUTSIDE_SHELL);
  return new Promise((resolve) => resolve(operation(api)));
}

// Window operations only log or ignore their failures; outside the shell they do nothing.
function windowOperation(operation) {
  call(operation).catch(() => {});
}

// Calls a native command with its named arguments.
export function invoke(command, args = {}) {
  return call((api) => api.invoke(command, args));
}

// One line into the native log; a failure is ignored.
export function debugLog(msg) {
  invoke('debug_log', { msg }).catch(() => {});
}

// Hides the window that shows this page.
export function hideCurrentWindow() {
  windowOperation((api) => api.window.hide());
}

export function minimizeCurrentWindow() {
  windowOperation((api) => api.window.minimize());
}

export function toggleMaximizeCurrentWindow() {
  windowOperation((api) => api.window.toggleMaximize());
}

// Asks the shell to close the current window (the main window is hidden instead).
export function closeCurrentWindow() {
  windowOperation((api) => api.window.close());
}

export function isCurrentWindowMaximized() {
  return call((api) => api.window.isMaximized());
}

// Subscribes to a shell event; resolves to the function that ends the
// subscription. Outside the shell nothing is subscribed.
export function listen(event, handler) {
  if (!insideShell()) return Promise.resolve(() => {});
  return call((api) => api.event.listen(event, handler));
}

// Subscribes to a shell event until the returned function is called; a
// subscription that completes after that ends at once.
export function subscribe(event, handler) {
  let active = true;
  let stop = null;
  listen(event, handler).then(
    (unlisten) => {
      if (active) stop = unlisten;
      else unlisten();
    },
    () => {},
  );
  return () => {
    active = false;
    stop?.();
  };
}

// Opens a web or mail link with the system's handler.
export function openUrl(url) {
  return call((api) => api.opener.openUrl(url));
}

// Resolves to the program's version text.
export function programVersion() {
  return call((api) => api.app.getVersion());
}

export function relaunchProgram() {
  return call((api) => api.process.relaunch());
}

// Resolves to null when there is no update, otherwise to the shell's update
// object {version, body, downloadAndInstall(onEvent)}.
export function checkForUpdate() {
  return call((api) => api.updater.check());
}
