import { describe, expect, it } from 'vitest';
import { doneEvent, settle, startEvent, testPage } from '../helpers/appPage.js';
import { childrenPage, fileRow } from '../helpers/listings.js';

const refuse = (text) => () => {
  throw text;
};

// A page that has seen the scan of epoch 3 to its end.
async function exportingPage({ answer, lang = 'en', answers = {} } = {}) {
  const t = testPage({ lang, answers: { export_scan_report: answer, ...answers } });
  t.page.handleScanEvent(startEvent(3, 'C:\\'));
  t.page.handleScanEvent(doneEvent(3));
  await settle();
  t.invoke.mockClear();
  return t;
}

describe('whether a report can be exported', () => {
  // Each step acts on the page; the flag says whether export is then possible.
  const steps = {
    start: (t) => t.page.handleScanEvent(startEvent(3, 'C:\\')),
    done: (t) => t.page.handleScanEvent(doneEvent(3)),
    cancel: (t) => t.page.handleScanEvent(doneEvent(3, 'cancel')),
    refusedStart: (t) => t.ops.requestScan('X:\\nope'),
    adoptDone: (t) => t.page.handleScanEvent(doneEvent(7)),
  };

  it.each([
    ['before any scan', [], false],
    ['while scanning', ['start'], false],
    ['after the scan completed', ['start', 'done'], true],
    ['after the scan was cancelled', ['start', 'cancel'], true],
    ['after a refused first start (no tree exists)', ['refusedStart'], false],
    ['after a refused start that followed a scan (its tree is still shown)', ['start', 'done', 'refusedStart'], true],
    ['after a scan taken up from its end, once its root listing is shown', ['adoptDone'], true],
  ])('%s', async (_, actions, exportable) => {
    const t = testPage({
      answers: {
        start_scan: refuse('路径不存在: X:\\nope'),
        list_children: ({ epoch }) => childrenPage(0, 'E:\\', [fileRow('e', 1)], { epoch }),
        export_scan_report: 'r.html',
      },
    });
    for (const action of actions) {
      await steps[action](t);
      await settle();
    }
    expect(t.ops.canExport()).toBe(exportable);
    await t.ops.exportReport();
    expect(t.calls('export_scan_report')).toHaveLength(exportable ? 1 : 0);
  });
});

describe('report export', () => {
  it.each([
    ['C:\\Users\\me\\Documents\\vorntide_report.html', 'vorntide_report.html'],
    ['/home/me/Documents/report.html', 'report.html'],
    ['C:/Users\\me/mixed.html', 'mixed.html'],
    ['bare.html', 'bare.html'],
  ])('names the saved report %s by its file name, then shows it', async (path, name) => {
    const t = await exportingPage({ answer: path });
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
    const t = await exportingPage({ answer: refuse(failure) });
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
    const t = await exportingPage({ lang, answer: 'r.html' });
    await t.ops.exportReport();
    expect(t.calls('export_scan_report')).toEqual([{ epoch: 3, lang: sent }]);
  });

  it('a refused open after the export changes nothing', async () => {
    const t = await exportingPage({ answer: 'r.html', answers: { open_explorer: refuse('gone') } });
    await t.ops.exportReport();
    await settle();
    expect(t.ctx.toast).toHaveBeenCalledTimes(1);
  });
});
