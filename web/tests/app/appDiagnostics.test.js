import { afterEach, describe, expect, it, vi } from 'vitest';
import { heapReport, installErrorHooks } from '../../src/app/diagnostics.js';
import { startPageTimers } from '../../src/app/timers.js';
import { childrenPage, fileRow, folderRow } from '../helpers/listings.js';
import { deferred, doneEvent, progressEvent, settle, startEvent, testPage } from '../helpers/appPage.js';

describe('smoke diagnostics', () => {
  it('logs only start and done texts and every 500th text; smoke_done gets the payload as received', async () => {
    const root = childrenPage(0, 'C:\\', [folderRow('A', 1, 10), folderRow('B', 2, 20), fileRow('f', 5)], { epoch: 1 });
    const t = testPage({ answers: { is_smoke_mode: true, list_children: () => root } });
    await t.page.startUp();
    t.page.receiveScanEvent(startEvent(1, 'C:\\'));
    await settle();
    for (let i = 0; i < 497; i += 1) t.page.receiveScanEvent(progressEvent(1));
    const done = doneEvent(1);
    t.page.receiveScanEvent(done);
    await settle(); // the summary and smoke_done wait for the final root listing
    expect(t.logLines()).toEqual(['3|start: C:\\', '500|ev:progress', '502|done: children=3 dirs=2 rootSize=35']);
    expect(t.record.dbgCount).toBe(502);
    const names = t.invoke.mock.calls.map(([name]) => name);
    expect(names.lastIndexOf('smoke_done')).toBeGreaterThan(names.lastIndexOf('debug_log'));
    expect(t.calls('smoke_done')).toEqual([{ stats: done }]);
    expect(t.calls('smoke_done')[0].stats).toBe(done);
  });

  it('a smoke run that subscribes after its scan ended reports that end once the smoke answer and the tree are in', async () => {
    const root = childrenPage(0, '/tree', [folderRow('A', 1, 10), fileRow('f', 5)], { epoch: 1 });
    const smokeAnswer = deferred();
    const t = testPage({ answers: { is_smoke_mode: () => smokeAnswer.promise, list_children: () => root } });
    const started = t.page.startUp();
    const done = doneEvent(1);
    t.page.receiveScanEvent(done);
    await settle();
    expect(t.calls('smoke_done')).toEqual([]);
    smokeAnswer.resolve(true);
    await started;
    await settle();
    expect(t.logLines()).toEqual(['3|done: children=2 dirs=1 rootSize=15']);
    expect(t.calls('smoke_done')).toEqual([{ stats: done }]);
    expect(t.record).toMatchObject({ progressDone: true, dbgCount: 3 });
  });

  it('a smoke run whose end comes before its root listing reports once the tree shows', async () => {
    const listing = deferred();
    const t = testPage({ answers: { is_smoke_mode: true, list_children: () => listing.promise } });
    await t.page.startUp();
    t.page.receiveScanEvent(progressEvent(2));
    const done = doneEvent(2);
    t.page.receiveScanEvent(done);
    await settle();
    expect(t.calls('smoke_done')).toEqual([]);
    listing.resolve(childrenPage(0, '/tree', [folderRow('A', 1, 10)], { epoch: 2 }));
    await settle();
    expect(t.logLines()).toEqual(['4|done: children=1 dirs=1 rootSize=10']);
    expect(t.calls('smoke_done')).toEqual([{ stats: done }]);
  });

  it('logs nothing and sends no smoke_done outside a smoke run', async () => {
    const t = testPage({ answers: { is_smoke_mode: false } });
    await t.page.startUp();
    t.page.receiveScanEvent(startEvent(1, 'C:\\'));
    t.page.receiveScanEvent(doneEvent(1));
    expect(t.logLines()).toEqual([]);
    expect(t.calls('smoke_done')).toEqual([]);
    expect(t.record.dbgCount).toBe(0);
  });
});

describe('heap report and error hooks', () => {
  it.each([
    [
      { memory: { usedJSHeapSize: 52_428_800, jsHeapSizeLimit: 4_294_705_152 } },
      ['frontend heap used=50MB limit=4096MB'],
    ],
    [{ memory: { usedJSHeapSize: 786_432, jsHeapSizeLimit: 1_572_864 } }, ['frontend heap used=1MB limit=2MB']],
    [{}, []],
  ])('heap figures %j give %j', (performance, lines) => {
    const t = testPage();
    heapReport(t.ctx, performance);
    expect(t.logLines()).toEqual(lines);
  });

  it('logs script errors and unhandled rejections until removed', () => {
    const target = new EventTarget();
    const debugLog = vi.fn();
    const remove = installErrorHooks(target, debugLog);
    target.dispatchEvent(Object.assign(new Event('error'), { message: 'x is not defined', lineno: 42 }));
    target.dispatchEvent(Object.assign(new Event('unhandledrejection'), { reason: '扫描未运行' }));
    target.dispatchEvent(Object.assign(new Event('unhandledrejection'), { reason: new Error('lost') }));
    remove();
    target.dispatchEvent(Object.assign(new Event('error'), { message: 'late', lineno: 1 }));
    expect(debugLog.mock.calls.flat()).toEqual(['ERR: x is not defined @42', 'REJ: 扫描未运行', 'REJ: Error: lost']);
  });
});

describe('page timers', () => {
  afterEach(() => vi.useRealTimers());

  function timedPage() {
    vi.useFakeTimers();
    const page = { record: { scanning: false }, refreshListings: vi.fn(), heartbeat: vi.fn(), heapReport: vi.fn() };
    return { page, stop: startPageTimers(page) };
  }

  it('sends the heartbeat every 2 s from mount, scanning or not, until stopped', () => {
    const { page, stop } = timedPage();
    vi.advanceTimersByTime(1_999);
    expect(page.heartbeat).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(page.heartbeat).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(4_000);
    expect(page.heartbeat).toHaveBeenCalledTimes(3);
    stop();
    vi.advanceTimersByTime(10_000);
    expect(page.heartbeat).toHaveBeenCalledTimes(3);
    expect(page.refreshListings).not.toHaveBeenCalled();
    expect(page.heapReport).not.toHaveBeenCalled();
  });

  it('lists every 2 s and reports the heap every 5 s only while scanning', () => {
    const { page, stop } = timedPage();
    vi.advanceTimersByTime(4_000);
    page.record.scanning = true;
    vi.advanceTimersByTime(6_000);
    expect(page.refreshListings).toHaveBeenCalledTimes(3);
    expect(page.heapReport).toHaveBeenCalledTimes(2);
    page.record.scanning = false;
    vi.advanceTimersByTime(10_000);
    expect(page.refreshListings).toHaveBeenCalledTimes(3);
    expect(page.heapReport).toHaveBeenCalledTimes(2);
    stop();
  });

  it("the page's heartbeat is scan_heartbeat with its failure ignored", async () => {
    const t = testPage({
      answers: {
        scan_heartbeat: () => {
          throw 'refused';
        },
      },
    });
    await expect(t.page.heartbeat()).resolves.toBeUndefined();
    expect(t.invoke).toHaveBeenCalledWith('scan_heartbeat');
  });
});
