import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { UpdateDialog, useUpdateController } from '../../kit/index.js';
import { click, render } from '../helpers/render.jsx';
import { flushPromises, installDialogStandIn, stubAdapter } from '../helpers/updater.js';

let view;
let dialogProto;
const show = (element) => (view = render(element)).container;
const $ = (container, selector) => container.querySelector(selector);
const $$ = (container, selector) => [...container.querySelectorAll(selector)];

const snapshotIn = (phase, fields = {}) => ({
  phase,
  version: '1.2.0',
  notes: 'Line one\nLine two',
  percent: 42,
  ...fields,
});

function actions() {
  return { onAccept: vi.fn(), onDismiss: vi.fn(), onRetry: vi.fn(), onInstall: vi.fn() };
}

function pressEscape() {
  const event = new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true });
  act(() => document.body.dispatchEvent(event));
  return event;
}

beforeEach(() => {
  dialogProto = installDialogStandIn();
});

afterEach(() => {
  view?.unmount();
  view = undefined;
  vi.useRealTimers();
});

describe('UpdateDialog', () => {
  it('renders nothing while idle', () => {
    const container = show(<UpdateDialog snapshot={snapshotIn('idle')} />);
    expect(container.innerHTML).toBe('');
  });

  const buttons = (container) =>
    $$(container, '.vyk-dialog-actions > button').map((button) => [button.className, button.textContent]);

  it.each([
    [
      'offered',
      {
        notes: 'Line one\nLine two',
        bar: null,
        status: null,
        buttons: [
          ['vyk-btn vyk-btn-ghost', 'Later'],
          ['vyk-btn vyk-btn-primary', 'Update now'],
        ],
      },
    ],
    [
      'downloading',
      { notes: null, bar: '42%', status: ['vyk-update-status', 'Downloading update… 42%'], buttons: null },
    ],
    [
      'ready',
      {
        notes: null,
        bar: '42%',
        status: ['vyk-update-status', 'Update downloaded and ready to install.'],
        buttons: [['vyk-btn vyk-btn-primary', 'Install and Restart']],
      },
    ],
    [
      'error',
      {
        notes: null,
        bar: null,
        status: ['vyk-update-status is-error', 'Update download failed.'],
        buttons: [
          ['vyk-btn vyk-btn-ghost', 'Later'],
          ['vyk-btn vyk-btn-primary', 'Retry'],
        ],
      },
    ],
  ])('in %s shows the parts of that phase in order', (phase, expected) => {
    const container = show(<UpdateDialog snapshot={snapshotIn(phase)} lang="en" />);
    const dialog = $(container, 'dialog.vyk-dialog.vyk-update');
    expect(dialog.open).toBe(true);
    expect($(dialog, 'h3.vyk-dialog-title').textContent).toBe('New version 1.2.0');
    expect($(dialog, '.vyk-dialog-body > p.vyk-update-notes')?.textContent ?? null).toBe(expected.notes);
    const track = $(dialog, '.vyk-update-progress');
    expect(track?.getAttribute('aria-hidden') ?? null).toBe(expected.bar && 'true');
    expect($(dialog, '.vyk-update-bar')?.style.width ?? null).toBe(expected.bar);
    const status = $(dialog, 'p.vyk-update-status');
    expect(status && [status.className, status.textContent]).toEqual(expected.status);
    if (status) expect(status.getAttribute('aria-live')).toBe('polite');
    expect($(dialog, '.vyk-dialog-actions') && buttons(container)).toEqual(expected.buttons);
    const order = [...dialog.children].map((child) => child.className);
    expect(order).toEqual([...order].sort((a, b) => partRank(a) - partRank(b)));
  });

  const PARTS = [
    'vyk-dialog-title',
    'vyk-dialog-body',
    'vyk-update-progress',
    'vyk-update-status',
    'vyk-dialog-actions',
  ];
  function partRank(className) {
    return PARTS.findIndex((part) => className.split(' ').includes(part));
  }

  it.each([
    ['offered', ['onDismiss', 'onAccept']],
    ['ready', ['onInstall']],
    ['error', ['onDismiss', 'onRetry']],
  ])('in %s the buttons call %j', (phase, called) => {
    const handlers = actions();
    const container = show(<UpdateDialog snapshot={snapshotIn(phase)} {...handlers} />);
    $$(container, '.vyk-dialog-actions > button').forEach(click);
    const calls = Object.fromEntries(Object.entries(handlers).map(([name, fn]) => [name, fn.mock.calls.length]));
    expect(calls).toEqual({
      onAccept: 0,
      onDismiss: 0,
      onRetry: 0,
      onInstall: 0,
      ...Object.fromEntries(called.map((name) => [name, 1])),
    });
  });

  it('shows an offer without notes as the title and two buttons; an empty version leaves a trailing blank', () => {
    const container = show(<UpdateDialog snapshot={snapshotIn('offered', { notes: '', version: '' })} lang="de" />);
    expect($(container, 'h3').textContent).toBe('Neue Version ');
    expect([...$(container, 'dialog').children].map((child) => child.tagName)).toEqual(['H3', 'DIV']);
    expect(buttons(container).map(([, text]) => text)).toEqual(['Später', 'Jetzt aktualisieren']);
  });

  it('inserts release notes as text, never as markup', () => {
    const notes = '<img src=x onerror="alert(1)"><b>bold</b>';
    const container = show(<UpdateDialog snapshot={snapshotIn('offered', { notes })} />);
    expect($(container, '.vyk-update-notes').textContent).toBe(notes);
    expect($(container, '.vyk-update-notes').children).toHaveLength(0);
  });

  it.each([
    [
      undefined,
      '发现新版本',
      '稍后',
      '立即更新',
      '正在下载更新…',
      '更新已下载完成。',
      '立即安装并重启',
      '更新下载失败。',
      '重试',
    ],
    [
      'en',
      'New version',
      'Later',
      'Update now',
      'Downloading update…',
      'Update downloaded and ready to install.',
      'Install and Restart',
      'Update download failed.',
      'Retry',
    ],
    [
      'de',
      'Neue Version',
      'Später',
      'Jetzt aktualisieren',
      'Update wird geladen…',
      'Update geladen und bereit zur Installation.',
      'Installieren und neu starten',
      'Update-Download fehlgeschlagen.',
      'Wiederholen',
    ],
    [
      'ja',
      '新しいバージョン',
      '後で',
      '今すぐアップデート',
      'アップデートをダウンロード中…',
      'アップデートのダウンロードが完了しました。',
      'インストールして再起動',
      'アップデートのダウンロードに失敗しました。',
      '再試行',
    ],
    [
      'es',
      'Nueva versión',
      'Más tarde',
      'Actualizar ahora',
      'Descargando actualización…',
      'Actualización descargada y lista para instalar.',
      'Instalar y reiniciar',
      'Error al descargar la actualización.',
      'Reintentar',
    ],
    [
      'fr',
      'New version',
      'Later',
      'Update now',
      'Downloading update…',
      'Update downloaded and ready to install.',
      'Install and Restart',
      'Update download failed.',
      'Retry',
    ],
    [
      'zh-CN',
      'New version',
      'Later',
      'Update now',
      'Downloading update…',
      'Update downloaded and ready to install.',
      'Install and Restart',
      'Update download failed.',
      'Retry',
    ],
  ])('lang %j', (lang, title, later, installNow, downloading, ready, install, error, retry) => {
    const seen = {};
    const container = show(<UpdateDialog snapshot={snapshotIn('offered')} lang={lang} />);
    seen.title = $(container, 'h3').textContent;
    [seen.later, seen.installNow] = buttons(container).map(([, text]) => text);
    view.rerender(<UpdateDialog snapshot={snapshotIn('downloading', { percent: 7 })} lang={lang} />);
    seen.downloading = $(container, '.vyk-update-status').textContent;
    view.rerender(<UpdateDialog snapshot={snapshotIn('ready')} lang={lang} />);
    seen.ready = $(container, '.vyk-update-status').textContent;
    seen.install = buttons(container)[0][1];
    view.rerender(<UpdateDialog snapshot={snapshotIn('error')} lang={lang} />);
    seen.error = $(container, '.vyk-update-status').textContent;
    seen.retry = buttons(container)[1][1];
    expect(seen).toEqual({
      title: `${title} 1.2.0`,
      later,
      installNow,
      downloading: `${downloading} 7%`,
      ready,
      install,
      error,
      retry,
    });
  });

  it('opens as a modal when the phase leaves idle and closes when it returns', () => {
    const container = show(<UpdateDialog snapshot={snapshotIn('idle')} />);
    view.rerender(<UpdateDialog snapshot={snapshotIn('offered')} />);
    const dialog = $(container, 'dialog');
    expect(dialogProto.showModal).toHaveBeenCalledTimes(1);
    view.rerender(<UpdateDialog snapshot={snapshotIn('downloading')} />);
    expect($(container, 'dialog')).toBe(dialog);
    expect(dialogProto.showModal).toHaveBeenCalledTimes(1);
    view.rerender(<UpdateDialog snapshot={snapshotIn('idle')} />);
    expect(dialogProto.close).toHaveBeenCalledTimes(1);
    expect(dialog.open).toBe(false);
    expect($(container, 'dialog')).toBeNull();
  });
});

describe('UpdateDialog cancel requests', () => {
  it.each([
    ['offered', 1],
    ['error', 1],
    ['downloading', 0],
    ['ready', 0],
  ])('Escape in %s calls onDismiss %i times and never closes the dialog itself', (phase, dismissals) => {
    const handlers = actions();
    const container = show(<UpdateDialog snapshot={snapshotIn(phase)} {...handlers} />);
    const escape = pressEscape();
    expect(escape.defaultPrevented).toBe(true);
    expect(handlers.onDismiss).toHaveBeenCalledTimes(dismissals);
    const cancel = new Event('cancel', { cancelable: true });
    act(() => $(container, 'dialog').dispatchEvent(cancel));
    expect(cancel.defaultPrevented).toBe(true);
    expect(handlers.onDismiss).toHaveBeenCalledTimes(dismissals * 2);
    expect($(container, 'dialog').open).toBe(true);
    expect(handlers.onAccept).not.toHaveBeenCalled();
  });

  it('lets other keys pass and lets Escape reach the page after the dialog has gone', () => {
    const handlers = actions();
    show(<UpdateDialog snapshot={snapshotIn('offered')} {...handlers} />);
    const enter = new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true });
    act(() => document.body.dispatchEvent(enter));
    expect(enter.defaultPrevented).toBe(false);
    view.rerender(<UpdateDialog snapshot={snapshotIn('idle')} {...handlers} />);
    expect(pressEscape().defaultPrevented).toBe(false);
    expect(handlers.onDismiss).not.toHaveBeenCalled();
  });
});

describe('useUpdateController', () => {
  function Host({ adapter }) {
    const controller = useUpdateController(adapter, { checkSchedule: { initialDelayMs: 10_000 } });
    const snapshot = controller.getSnapshot();
    return (
      <UpdateDialog
        snapshot={snapshot}
        lang="en"
        onAccept={controller.accept}
        onDismiss={controller.dismiss}
        onRetry={controller.retry}
        onInstall={controller.installAndRelaunch}
      />
    );
  }

  it('checks once 10 s after mount and renders every snapshot change', async () => {
    vi.useFakeTimers();
    const adapter = stubAdapter();
    const container = show(<Host adapter={adapter} />);
    await act(() => vi.advanceTimersByTimeAsync(10_000));
    expect(adapter.check).toHaveBeenCalledTimes(1);
    await act(async () => {
      adapter.checks[0].resolve({ version: '1.2.0', notes: '' });
      await flushPromises();
    });
    click($(container, '.vyk-btn-primary'));
    act(() => adapter.downloads[0].onProgress(55));
    expect($(container, '.vyk-update-status').textContent).toBe('Downloading update… 55%');
    await act(async () => {
      adapter.downloads[0].resolve();
      await flushPromises();
    });
    click($(container, '.vyk-btn-primary'));
    expect(adapter.relaunch).toHaveBeenCalledTimes(1);
    await act(() => vi.advanceTimersByTimeAsync(60_000));
    expect(adapter.check).toHaveBeenCalledTimes(1);
  });

  it('stops the schedule on unmount', async () => {
    vi.useFakeTimers();
    const adapter = stubAdapter();
    show(<Host adapter={adapter} />);
    view.unmount();
    view = undefined;
    await vi.advanceTimersByTimeAsync(20_000);
    expect(adapter.check).not.toHaveBeenCalled();
  });
});
