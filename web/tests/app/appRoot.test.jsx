import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { App } from '../../src/app/App.jsx';
import { pageI18n } from '../../src/i18n/pageI18n.js';
import { pageTheme } from '../../src/settings/pageTheme.js';
import { TreemapRenderer } from '../../src/renderer/index.js';
import { installFakeContexts } from '../helpers/canvas.js';
import { installPageApi, removePageApi } from '../helpers/pageApi.js';
import { click, render } from '../helpers/render.jsx';
import { flushPromises, installDialogStandIn } from '../helpers/updater.js';

const DRIVES = [{ letter: 'C:', kind: '本地磁盘', label: 'System', root: 'C:\\', total: 1000, free: 400 }];

let view;
const $ = (selector) => view.container.querySelector(selector);

async function settle() {
  await act(flushPromises);
}

// The page API stand-in with the window close and version query the root component uses.
function installShell(answers = {}) {
  const api = installPageApi({ answers: { list_drives: DRIVES, ...answers } });
  api.window.close = vi.fn(async () => {});
  api.app = { getVersion: vi.fn(async () => '0.9.11') };
  return api;
}

async function mount() {
  view = render(<App />);
  await settle();
}

beforeEach(() => {
  installFakeContexts();
  installDialogStandIn();
  localStorage.clear();
  pageI18n.setLang('en');
  pageTheme.setPref('dark');
});

afterEach(() => {
  view?.unmount();
  view = null;
  removePageApi();
  vi.restoreAllMocks();
  vi.useRealTimers();
  delete globalThis.__demoFeed;
  delete globalThis.__rd;
});

describe('main window root component inside the shell', () => {
  it('renders title bar, main view and nothing else while settings, update and picker are closed', async () => {
    installShell();
    await mount();
    const ids = [...view.container.children].map((element) => element.id || element.className);
    expect(ids).toEqual([
      expect.stringContaining('vyk-winheader'),
      'toolbar',
      'crumbbar',
      'canvas-wrap',
      'status',
      'toasts',
    ]);
    expect($('.vyk-winheader').textContent).toContain('Vorntide');
    expect($('#welcome')).not.toBeNull();
  });

  it('makes the start-up calls, subscribes to its events and asks for the version', async () => {
    const api = installShell({ is_smoke_mode: false, load_user_rules: [] });
    await mount();
    expect(api.invoke.mock.calls.map(([name]) => name).slice(0, 3)).toEqual([
      'is_smoke_mode',
      'load_user_rules',
      'list_drives',
    ]);
    expect([api.listenerCount('scan_event'), api.listenerCount('open-settings')]).toEqual([1, 1]);
    expect(api.app.getVersion).toHaveBeenCalledTimes(1);
    expect($('#drives').textContent).toContain('C:');
  });

  it('shows a started scan: overlay gone, address, status text and root listing', async () => {
    const api = installShell();
    await mount();
    act(() => api.emit('scan_event', { t: 'start', epoch: 1, path: 'C:\\' }));
    await settle();
    expect($('#welcome')).toBeNull();
    expect($('#addr').value).toBe('C:\\');
    expect($('#st-stats').textContent).toBe('Scanning: C:\\');
    expect(api.invoke).toHaveBeenCalledWith('list_children', { epoch: 1, idx: 0, cap: 5000 });
  });

  it('opens the Settings view on open-settings, with the version', async () => {
    const api = installShell();
    await mount();
    act(() => api.emit('open-settings', {}));
    await settle();
    expect($('#settings')).not.toBeNull();
    expect($('#settings .vyk-version-num').textContent).toBe('v0.9.11');
  });

  it('closes the window from its title bar', async () => {
    const api = installShell();
    await mount();
    const buttons = [...$('.vyk-winheader').querySelectorAll('button')];
    click(buttons.at(-1));
    await settle();
    expect(api.window.close).toHaveBeenCalledTimes(1);
  });

  it('feeds the theme and the language to the renderer', async () => {
    installShell();
    const changed = vi.spyOn(TreemapRenderer.prototype, 'dataChanged');
    const themed = vi.spyOn(TreemapRenderer.prototype, 'setTheme');
    await mount();
    expect(themed).toHaveBeenLastCalledWith('dark');
    act(() => pageTheme.setPref('light'));
    expect(themed).toHaveBeenLastCalledWith('light');
    changed.mockClear();
    act(() => pageI18n.setLang('de'));
    expect(changed).toHaveBeenCalled();
  });

  it('sends the heartbeat every 2 s and stops everything at unmount', async () => {
    vi.useFakeTimers();
    const api = installShell();
    await mount();
    const heartbeats = () => api.invoke.mock.calls.filter(([name]) => name === 'scan_heartbeat').length;
    act(() => vi.advanceTimersByTime(4_000));
    expect(heartbeats()).toBe(2);
    view.unmount();
    view = null;
    act(() => vi.advanceTimersByTime(10_000));
    expect(heartbeats()).toBe(2);
    expect([api.listenerCount('scan_event'), api.listenerCount('open-settings')]).toEqual([0, 0]);
  });
});

describe('main window root component outside the shell', () => {
  it('shows the demo tree without the welcome overlay and asks for no version', async () => {
    await mount();
    expect($('#welcome')).toBeNull();
    expect(globalThis.__rd).toBeInstanceOf(TreemapRenderer);
    expect(globalThis.__rd.store.get(0).children).toHaveLength(6);
    expect(typeof globalThis.__demoFeed).toBe('function');
  });
});
