import { afterEach, describe, expect, it, vi } from 'vitest';
import { hideCurrentWindow, invoke, OUTSIDE_SHELL, PAGE_API_NAME } from '../src/shell.js';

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
    const hide = vi.fn().mockRejectedValueOnce('refused').mockImplementationOnce(() => {
      throw new Error('gone');
    });
    globalThis[PAGE_API_NAME] = { invoke: vi.fn(), window: { hide } };
    hideCurrentWindow();
    hideCurrentWindow();
    await Promise.resolve();
    expect(hide).toHaveBeenCalledTimes(2);
  });
});
