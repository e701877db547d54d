import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  checkForUpdate,
  hideCurrentWindow,
  invoke,
  isCurrentWindowMaximized,
  listen,
  minimizeCurrentWindow,
  openUrl,
  OUTSIDE_SHELL,
  PAGE_API_NAME,
  relaunchProgram,
  toggleMaximizeCurrentWindow,
} from '../../src/shell/shell.js';

afterEach(() => {
  delete globalThis[PAGE_API_NAME];
});

describe('page API transport', () => {
  it('hands command and arguments to the page API and returns its promise', async () => {
    const api = { invoke: vi.fn(async () => ({ ok: 1 })), window: { hide: vi.fn() } };
    globalThis[PAGE_API_NAME] = api;
    await expect(invoke('list_drives')).resolves.toEqual({ ok: 1 });
    await expect(invoke('start_scan', { path: 'C:\\' })).resolves.toEqual({ ok: 1 });
    expect(api.invoke.mock.calls).toEqual([
      ['list_drives', {}],
      ['start_scan', { path: 'C:\\' }],
    ]);
  });

  it('refuses every command at once outside the shell and hides nothing', async () => {
    await expect(invoke('resize_tray_menu', { width: 1, height: 1 })).rejects.toBe(OUTSIDE_SHELL);
    expect(() => hideCurrentWindow()).not.toThrow();
  });

  it('hides the current window and swallows a refused or throwing hide', async () => {
    const hide = vi
      .fn()
      .mockRejectedValueOnce('refused')
      .mockImplementationOnce(() => {
        throw new Error('gone');
      });
    globalThis[PAGE_API_NAME] = { invoke: vi.fn(), window: { hide } };
    hideCurrentWindow();
    hideCurrentWindow();
    await Promise.resolve();
    expect(hide).toHaveBeenCalledTimes(2);
  });
});

describe('page API services', () => {
  it('refuses queries, links, restarts and update checks outside the shell; window operations and subscriptions do nothing', async () => {
    for (const operation of [isCurrentWindowMaximized, () => openUrl('https://x'), relaunchProgram, checkForUpdate]) {
      await expect(operation()).rejects.toBe(OUTSIDE_SHELL);
    }
    expect(() => [minimizeCurrentWindow(), toggleMaximizeCurrentWindow()]).not.toThrow();
    const unlisten = await listen('window-resized', () => {});
    expect(unlisten()).toBeUndefined();
  });

  it('passes each call to its service and ignores failed window operations', async () => {
    const unlisten = () => {};
    const api = {
      window: {
        minimize: vi.fn().mockRejectedValue('refused'),
        toggleMaximize: vi.fn(),
        isMaximized: vi.fn(async () => true),
      },
      event: { listen: vi.fn(async () => unlisten) },
      opener: { openUrl: vi.fn(async () => {}) },
      process: { relaunch: vi.fn(async () => {}) },
      updater: { check: vi.fn(async () => null) },
    };
    globalThis[PAGE_API_NAME] = api;
    const handler = () => {};
    minimizeCurrentWindow();
    toggleMaximizeCurrentWindow();
    await expect(isCurrentWindowMaximized()).resolves.toBe(true);
    await expect(listen('window-resized', handler)).resolves.toBe(unlisten);
    await openUrl('mailto:a@b');
    await relaunchProgram();
    await expect(checkForUpdate()).resolves.toBeNull();
    expect(api.window.minimize).toHaveBeenCalledTimes(1);
    expect(api.window.toggleMaximize).toHaveBeenCalledTimes(1);
    expect(api.event.listen).toHaveBeenCalledWith('window-resized', handler);
    expect(api.opener.openUrl).toHaveBeenCalledWith('mailto:a@b');
    expect(api.process.relaunch).toHaveBeenCalledTimes(1);
  });
});
