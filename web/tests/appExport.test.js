import { describe, expect, it } from 'vitest';
import { settle, testPage } from './helpers/appPage.js';

function exportingPage({ answer, lang = 'en', state = { curEpoch: 3 } } = {}) {
  const t = testPage({ lang, answers: { export_scan_report: answer } });
  Object.assign(t.record, state);
  return t;
}

describe('report export', () => {
  it.each([
    ['while scanning', { curEpoch: 3, scanning: true }],
    ['before any scan', { curEpoch: 0 }],
  ])('does nothing %s', async (_, state) => {
    const t = exportingPage({ state });
    await t.ops.exportReport();
    expect(t.invoke).not.toHaveBeenCalled();
    expect(t.ctx.toast).not.toHaveBeenCalled();
  });

  it.each([
    ['C:\\Users\\me\\Documents\\vorntide_report.html', 'vorntide_report.html'],
    ['/home/me/Documents/report.html', 'report.html'],
    ['C:/Users\\me/mixed.html', 'mixed.html'],
    ['bare.html', 'bare.html'],
  ])('names the saved report %s by its file name, then shows it', async (path, name) => {
    const t = exportingPage({ answer: path });
    await t.ops.exportReport();
    expect(t.ctx.toast.mock.calls).toEqual([['ok', { key: 'export.saved', params: { n: name } }]]);
    expect(t.invoke.mock.calls.map(([command, args]) => [command, args])).toEqual([
      ['export_scan_report', { epoch: 3, lang: 'en' }],
      ['open_explorer', { path }],
    ]);
  });

  it.each([
    ['代次不匹配: 请求 3 当前 4', '代次不匹配: 请求 3 当前 4'],
    [new Error('disk full'), 'disk full'],
  ])('shows a refused export with its message (%s)', async (failure, text) => {
    const t = exportingPage({
      answer: () => {
        throw failure;
      },
    });
    await t.ops.exportReport();
    expect(t.ctx.toast.mock.calls).toEqual([['err', { key: 'export.failed', params: { e: text } }]]);
    expect(t.calls('open_explorer')).toEqual([]);
  });

  it.each([
    ['zh', 'zh'],
    ['en', 'en'],
    ['de', 'en'],
    ['ja', 'en'],
  ])('page language %s exports in %s', async (lang, sent) => {
    const t = exportingPage({ lang, answer: 'r.html' });
    await t.ops.exportReport();
    expect(t.calls('export_scan_report')).toEqual([{ epoch: 3, lang: sent }]);
  });

  it('a refused open after the export changes nothing', async () => {
    const t = testPage({
      answers: {
        export_scan_report: 'r.html',
        open_explorer: () => {
          throw 'gone';
        },
      },
    });
    t.record.curEpoch = 1;
    await t.ops.exportReport();
    await settle();
    expect(t.ctx.toast).toHaveBeenCalledTimes(1);
  });
});
