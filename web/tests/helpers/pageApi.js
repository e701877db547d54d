import { vi } from 'vitest';
import { PAGE_API_NAME } from '../../src/shell/shell.js';

// A stand-in of the shell's page API that records every call. Commands answer
// from `answers` (a value, or a function of the arguments); events are fired
// by the test through `emit`.
export function installPageApi({ answers = {}, updater, platform } = {}) {
  const listeners = new Map();
  const api = {
    platform,
    invoke: vi.fn(async (command, args) => {
      const answer = answers[command];
      return typeof answer === 'function' ? answer(args) : (answer ?? null);
    }),
    window: {
      hide: vi.fn(async () => {}),
      minimize: vi.fn(async () => {}),
      toggleMaximize: vi.fn(async () => {}),
      isMaximized: vi.fn(async () => false),
    },
    event: {
      listen: vi.fn(async (event, handler) => {
        listeners.set(event, [...(listeners.get(event) ?? []), handler]);
        return vi.fn(() =>
          listeners.set(
            event,
            (listeners.get(event) ?? []).filter((h) => h !== handler),
          ),
        );
      }),
    },
    opener: { openUrl: vi.fn(async () => {}) },
    process: { relaunch: vi.fn(async () => {}) },
    updater,
    emit(event, payload) {
      for (const handler of listeners.get(event) ?? []) handler(payload);
    },
    listenerCount: (event) => (listeners.get(event) ?? []).length,
    // The messages sent through debug_log, in order.
    logLines: () => api.invoke.mock.calls.filter(([command]) => command === 'debug_log').map(([, args]) => args.msg),
  };
  globalThis[PAGE_API_NAME] = api;
  return api;
}

export function removePageApi() {
  delete globalThis[PAGE_API_NAME];
}

// The shell's updater: `check` answers the scripted update (or none); its
// download sends `messages` to the progress channel, then succeeds or fails.
export function standInUpdater({ update = null, messages = [], downloadError = null, checkError = null } = {}) {
  const downloadAndInstall = vi.fn(async (onEvent) => {
    for (const message of messages) onEvent(message);
    if (downloadError) throw downloadError;
  });
  return {
    downloadAndInstall,
    check: vi.fn(async () => {
      if (checkError) throw checkError;
      return update && { ...update, downloadAndInstall };
    }),
  };
}
