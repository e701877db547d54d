import { describe, expect, it, vi } from 'vitest';
import { copyText } from '../../src/app/copyText.js';
import { settle, testPage } from '../helpers/appPage.js';

const tile = { item: { id: 'd1', name: 'Windows', path: 'C:\\Windows' }, rect: { x: 0, y: 0, w: 1, h: 1 } };

describe('copying a text', () => {
  it.each([
    ['written', vi.fn(async () => {})],
    ['refused', vi.fn(async () => Promise.reject(new Error('denied')))],
    [
      'thrown',
      vi.fn(() => {
        throw new Error('no focus');
      }),
    ],
  ])('through the clipboard interface (%s), then the status names the text', async (_, writeText) => {
    const t = testPage();
    await copyText(t.ctx, 'C:\\a & b', { navigator: { clipboard: { writeText } }, document });
    expect(writeText).toHaveBeenCalledWith('C:\\a & b');
    expect(t.record.status).toEqual({ key: 'status.copied', params: { p: 'C:\\a & b' } });
  });

  it.each([
    ['copied', () => true],
    [
      'refused',
      () => {
        throw new Error('not allowed');
      },
    ],
  ])('through a text area without a clipboard interface (%s)', async (_, command) => {
    const t = testPage();
    const copied = [];
    const doc = {
      body: document.body,
      createElement: (name) => document.createElement(name),
      execCommand: (name) => {
        copied.push([name, document.querySelector('textarea')?.value]);
        return command();
      },
    };
    await copyText(t.ctx, 'x.txt', { navigator: {}, document: doc });
    expect(copied).toEqual([['copy', 'x.txt']]);
    expect(document.querySelector('textarea')).toBeNull();
    expect(t.record.status.params).toEqual({ p: 'x.txt' });
  });
});

describe('view operations', () => {
  it('opens a tile in Explorer only with a tile inside the shell', () => {
    const inside = testPage();
    inside.ops.openInExplorer(tile);
    inside.ops.openInExplorer(null);
    expect(inside.calls('open_explorer')).toEqual([{ path: 'C:\\Windows' }]);
    const outside = testPage({ inside: false });
    outside.ops.openInExplorer(tile);
    expect(outside.invoke).not.toHaveBeenCalled();
  });

  it('pause flips and sends the new state; stop cancels and says so', () => {
    const t = testPage();
    const shown = [];
    t.ops.togglePaused();
    shown.push(t.record.paused);
    t.ops.togglePaused();
    shown.push(t.record.paused);
    expect(shown).toEqual([true, false]);
    expect(t.calls('set_paused')).toEqual([{ paused: true }, { paused: false }]);
    t.ops.stopScan();
    expect(t.invoke).toHaveBeenLastCalledWith('cancel_scan');
    expect(t.record.status.key).toBe('status.stopping');
    expect(t.ctx.rerender).toHaveBeenCalledTimes(3);
  });

  it('refreshing the drives replaces the list, null giving none, and keeps it on failure', async () => {
    const answers = { list_drives: [{ root: 'C:\\' }] };
    const t = testPage({ answers });
    await t.ops.refreshDrives();
    answers.list_drives = null;
    await t.ops.refreshDrives();
    answers.list_drives = () => {
      throw 'refused';
    };
    await t.ops.refreshDrives();
    await settle();
    expect(t.ui.setDrives.mock.calls).toEqual([[[{ root: 'C:\\' }]], [[]]]);
  });

  it('setStatus sets the key with its parameters and renders again', () => {
    const t = testPage();
    t.ops.setStatus('sel.statusLine', { p: 'C:\\x', s: '1 KB', f: '' });
    expect(t.record.status).toEqual({ key: 'sel.statusLine', params: { p: 'C:\\x', s: '1 KB', f: '' } });
    expect(t.ctx.rerender).toHaveBeenCalledTimes(1);
  });
});
