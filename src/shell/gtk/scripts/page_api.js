// The page API of the desktop shell, defined in every page before its own
// scripts run. Each call goes to the native side as one message and comes back
// as a promise; events and download progress come back as dispatch calls.
(() => {
  'use strict';
  if (Object.prototype.hasOwnProperty.call(window, '__VORNTIDE__')) return;
  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.vorntide;
  if (!channel) return;

  const messageOf = (error) => (error instanceof Error ? error.message : String(error));
  const send = (message) =>
    channel.postMessage(message).catch((error) => {
      throw messageOf(error);
    });
  const operate = (operation, args = {}) => send({ operation, args });

  const listeners = new Map();
  let nextListener = 1;
  const progressHandlers = new Map();
  let nextProgress = 1;

  const deliver = (listener, payload) => {
    try {
      listener.handler(payload);
    } catch (error) {
      console.error(error);
    }
  };

  // The listener hears events from the call on. The answer may carry the
  // latest payload of a retained event, sent before the subscription: the
  // listener gets it unless it heard an event already, and the same payload
  // arriving live right after it is not delivered twice.
  const listen = (event, handler) => {
    const id = nextListener++;
    const listener = { event, handler, heard: false, replayed: null };
    listeners.set(id, listener);
    return operate('event:listen', { event }).then(
      (answer) => {
        if (answer && 'latest' in answer && !listener.heard && listeners.has(id)) {
          listener.heard = true;
          listener.replayed = JSON.stringify(answer.latest);
          deliver(listener, answer.latest);
        }
        return () => operate('event:unlisten', { event }).then(() => {
          listeners.delete(id);
        });
      },
      (error) => {
        listeners.delete(id);
        throw error;
      },
    );
  };

  const dispatch = (event, payload) => {
    for (const listener of [...listeners.values()]) {
      if (listener.event !== event) continue;
      const replayed = listener.replayed;
      listener.replayed = null;
      listener.heard = true;
      if (replayed === null || JSON.stringify(payload) !== replayed) deliver(listener, payload);
    }
  };

  const progress = (id, message) => {
    const handler = progressHandlers.get(id);
    if (handler) handler(message);
  };

  const downloadAndInstall = (updateId) => (onEvent) => {
    const id = nextProgress++;
    progressHandlers.set(id, typeof onEvent === 'function' ? onEvent : () => {});
    return operate('updater:download-and-install', { update: updateId, progress: id });
  };

  const check = () =>
    operate('updater:check').then((found) =>
      found && found.update
        ? {
            version: found.update.version,
            body: found.update.body ?? null,
            date: found.update.date ?? null,
            downloadAndInstall: downloadAndInstall(found.id),
          }
        : null,
    );

  const api = {
    // This backend is the shell of the Linux build.
    platform: 'linux',
    invoke: (command, args = {}) => send({ command, args }),
    window: {
      hide: () => operate('window:hide'),
      minimize: () => operate('window:minimize'),
      toggleMaximize: () => operate('window:toggle-maximize'),
      isMaximized: () => operate('window:is-maximized'),
      close: () => operate('window:close'),
      startDragging: () => operate('window:start-dragging'),
      dragToggleMaximize: () => operate('window:internal-toggle-maximize'),
    },
    event: { listen },
    app: {
      getVersion: () => operate('app:version'),
      getName: () => operate('app:name'),
    },
    opener: { openUrl: (url) => operate('opener:open-url', { url }) },
    process: {
      exit: (code = 0) => operate('process:exit', { code }),
      relaunch: () => operate('process:restart'),
    },
    updater: { check },
  };
  Object.defineProperty(api, '__dispatch', { value: dispatch });
  Object.defineProperty(api, '__progress', { value: progress });
  for (const part of Object.values(api)) {
    if (typeof part === 'object') Object.freeze(part);
  }
  Object.defineProperty(window, '__VORNTIDE__', { value: Object.freeze(api), enumerable: false });
})();
