import { describe, expect, it } from 'vitest';
import { childrenPage, fileRow, folderRow } from '../helpers/listings.js';
import { deferred, doneEvent, progressEvent, settle, startEvent, testPage } from '../helpers/appPage.js';

const C_DRIVE = { letter: 'C:', kind: '本地磁盘', label: '', root: 'C:\\', total: 500, free: 200, used: 240 };

function rootPage(epoch, path, items = [folderRow('Windows', 1, 100), fileRow('a.bin', 5)]) {
  return childrenPage(0, path, items, { epoch });
}

// A page whose list_children answers come from `pages` (epoch -> idx -> page).
function pageWithListings(pages, extra = {}) {
  return testPage({
    answers: {
      list_drives: [C_DRIVE],
      list_children: ({ epoch, idx }) => pages[epoch]?.[idx] ?? null,
      ...extra,
    },
  });
}

describe('requesting a scan', () => {
  it('trims the path, counts its own epoch and waits for the start event to scan', async () => {
    const t = testPage();
    await t.ops.requestScan('   ');
    expect(t.calls('start_scan')).toEqual([]);
    await t.ops.requestScan('  C:\\data  ');
    expect(t.calls('start_scan')).toEqual([{ path: 'C:\\data' }]);
    expect(t.record).toMatchObject({ scanEpoch: 1, curEpoch: 1, scanning: false });
    expect(t.calls('cancel_scan')).toEqual([]);
  });

  it("cancels a running scan first, and the old scan's final cancel is dropped", async () => {
    const t = pageWithListings({});
    await t.ops.requestScan('C:\\');
    t.page.handleScanEvent(startEvent(1, 'C:\\'));
    await t.ops.requestScan('D:\\');
    expect(t.invoke.mock.calls.map(([name]) => name).filter((name) => /scan/.test(name))).toEqual([
      'start_scan',
      'cancel_scan',
      'start_scan',
    ]);
    expect(t.record).toMatchObject({ scanEpoch: 2, curEpoch: 2, scanning: false });
    t.page.handleScanEvent(doneEvent(1, 'cancel'));
    expect(t.record.status.key).toBe('status.scanning');
    t.page.handleScanEvent(startEvent(9, 'D:\\'));
    expect(t.record).toMatchObject({ curEpoch: 9, scanning: true });
    expect(t.record.status).toEqual({ key: 'status.scanning', params: { p: 'D:\\' } });
  });

  it("takes the final cancel when its epoch is the page's own number", async () => {
    const t = testPage();
    await t.ops.requestScan('C:\\');
    t.page.handleScanEvent(startEvent(1, 'C:\\'));
    t.page.handleScanEvent(doneEvent(1, 'cancel'));
    expect(t.record).toMatchObject({ scanning: false, pct: 0, progressText: '', progressDone: false });
    expect(t.record.status.key).toBe('status.canceled');
  });

  it.each([
    ['路径不存在: X:\\nope', 'err.scanStart'],
    [new Error('路径不存在: X:\\nope'), 'err.scanStart'],
    ['access refused', 'err.generic'],
  ])('a refused start (%s) is logged and shown as %s', async (failure, key) => {
    const t = testPage({
      answers: {
        start_scan: () => {
          throw failure;
        },
      },
    });
    await t.ops.requestScan('X:\\nope');
    const text = failure instanceof Error ? failure.message : failure;
    expect(t.logLines()).toEqual([`start_scan failed for X:\\nope: ${text}`]);
    expect(t.record.status).toEqual({ key, params: {} });
    expect(t.record).toMatchObject({ scanning: false, scanEpoch: 1, curEpoch: 0 });
  });
});

describe('the scan shown while a start is asked for', () => {
  const MISSING = '路径不存在: X:\\nope';
  const USERS = childrenPage(2, 'C:\\Users', [fileRow('u', 40)], { epoch: 4 });

  // A page that shows the scan of epoch 4 (ended by `end`, or still running).
  // Like the native side, list_children answers only for the latest accepted
  // start's epoch; start_scan answers as `start` says.
  async function pageShowingScan({ end = doneEvent(4), start = () => null } = {}) {
    const native = { epoch: 4 };
    const t = testPage({
      answers: {
        list_drives: [C_DRIVE],
        start_scan: (args) => start(args, native),
        list_children: ({ epoch, idx }) => {
          if (epoch !== native.epoch) throw `代次不匹配: 请求 ${epoch} 当前 ${native.epoch}`;
          return { 0: rootPage(4, 'C:\\', [folderRow('Users', 2, 40)]), 2: USERS }[idx];
        },
      },
    });
    t.page.handleScanEvent(startEvent(4, 'C:\\'));
    if (end) t.page.handleScanEvent(end);
    await settle();
    t.invoke.mockClear();
    return t;
  }

  const refuse = () => {
    throw MISSING;
  };

  it.each([
    ['completed', doneEvent(4)],
    ['cancelled', doneEvent(4, 'cancel')],
  ])('after a refused start, the %s scan still opens its folders and exports', async (_, end) => {
    const t = await pageShowingScan({ end, start: refuse });
    await t.ops.requestScan('X:\\nope');
    expect(t.record).toMatchObject({ curEpoch: 4, scanning: false });
    expect(t.record.status.key).toBe('err.scanStart');
    t.ops.expandFolder('d2');
    await settle();
    expect(t.calls('list_children')).toEqual([{ epoch: 4, idx: 2, cap: 5000 }]);
    expect([...t.renderer.expanded]).toEqual(['d2']);
    expect(t.renderer.store.get(2).loaded).toBe(true);
    expect(t.ops.canExport()).toBe(true);
  });

  it("a refused start while scanning takes that scan's final cancel but keeps the refusal in the status", async () => {
    const t = await pageShowingScan({ end: null, start: refuse });
    await t.ops.requestScan('X:\\nope');
    expect(t.calls('cancel_scan')).toEqual([undefined]);
    t.page.handleScanEvent(doneEvent(4, 'cancel'));
    await settle();
    expect(t.record).toMatchObject({ curEpoch: 4, scanning: false, pct: 0, progressText: '' });
    expect(t.record.status.key).toBe('err.scanStart');
    expect(t.calls('list_children').map((args) => args.epoch)).toEqual([4]);
    expect(t.ops.canExport()).toBe(true);
  });

  // The native side takes epoch 5 when it accepts; its start event may reach
  // the page before or after the answer to start_scan.
  it.each([
    ['the answer before the start event', ['answer', 'start'], [4, 1, 5]],
    ['the start event before the answer', ['start', 'answer'], [4, 5, 5]],
  ])('an accepted start, %s: the scan shown stays current until accepted', async (_, order, epochs) => {
    const answer = deferred();
    const t = await pageShowingScan({
      start: (args, native) => {
        native.epoch = 5;
        return answer.promise;
      },
    });
    const seen = [];
    const asked = t.ops.requestScan('D:\\');
    seen.push(t.record.curEpoch);
    const steps = {
      answer: async () => {
        answer.resolve(null);
        await asked;
      },
      start: () => t.page.handleScanEvent(startEvent(5, 'D:\\')),
    };
    for (const step of order) {
      await steps[step]();
      seen.push(t.record.curEpoch);
    }
    expect(seen).toEqual(epochs);
    expect(t.record.scanning).toBe(true);
  });

  it('a second start asked for before the first was answered takes the epoch of the second', async () => {
    const answers = [deferred(), deferred()];
    const t = await pageShowingScan({ start: () => answers.shift().promise });
    const first = answers[0];
    const second = answers[1];
    const asked = [t.ops.requestScan('D:\\'), t.ops.requestScan('E:\\')];
    second.resolve(null);
    first.resolve(null);
    await Promise.all(asked);
    expect(t.record).toMatchObject({ scanEpoch: 2, curEpoch: 2 });
  });
});

describe('scan events of the current epoch', () => {
  it('a start event begins the scan view, lists the root and finds the drive', async () => {
    const t = pageWithListings({ 4: { 0: rootPage(4, 'C:\\') } });
    t.record.opUndo.push({ t: 'expand', id: 'd3' });
    t.record.opRedo.push({ t: 'collapse', id: 'd3' });
    t.page.handleScanEvent(startEvent(4, 'C:\\'));
    expect(t.record).toMatchObject({
      curEpoch: 4,
      scanning: true,
      paused: false,
      pct: 0,
      progressText: '0%',
      opUndo: [],
      opRedo: [],
    });
    expect(t.record.scanStartAt).toBe(t.clock.now);
    expect(t.ui.hideWelcome).toHaveBeenCalled();
    expect(t.ui.setAddress).toHaveBeenCalledWith('C:\\');
    expect(t.calls('list_children')).toEqual([{ epoch: 4, idx: 0, cap: 5000 }]);
    await settle();
    expect(t.renderer.store.get(0)).toMatchObject({ name: 'C:\\', loaded: true });
    expect(t.renderer.store.get(0).children.map((row) => row.n)).toEqual(['Windows', 'a.bin']);
    expect(t.ui.setDrives).toHaveBeenCalledWith([C_DRIVE]);
    expect(t.record.driveUsedBytes).toBe(240);
    expect([t.renderer.driveUsed, t.renderer.driveFree]).toEqual([240, 200]);
  });

  it('drops events of other epochs while scanning', () => {
    const t = testPage();
    t.page.handleScanEvent(startEvent(2, 'C:\\'));
    t.clock.now += 5_000;
    t.page.handleScanEvent(progressEvent(1, { done_dirs: 5, total_dirs: 10 }));
    t.page.handleScanEvent(progressEvent(3, { done_dirs: 5, total_dirs: 10 }));
    t.page.handleScanEvent(doneEvent(1));
    expect(t.record).toMatchObject({ curEpoch: 2, scanning: true, pct: 0 });
    t.page.handleScanEvent(doneEvent(2));
    expect(t.record).toMatchObject({ scanning: false, progressDone: true, pct: 100, progressText: '100%' });
    expect(t.record.status.key).toBe('status.done');
  });

  it.each([
    ['a start event', (t) => t.page.handleScanEvent(startEvent(2, 'D:\\'))],
    ['the first root listing of a scan taken up from its progress', (t) => t.page.handleScanEvent(progressEvent(2))],
  ])('%s clears the selection of the previous scan', async (_, begin) => {
    const t = pageWithListings({ 1: { 0: rootPage(1, 'C:\\') }, 2: { 0: rootPage(2, 'D:\\') } });
    t.page.handleScanEvent(startEvent(1, 'C:\\'));
    await settle();
    t.page.handleScanEvent(doneEvent(1));
    const tile = { item: { id: 'd0:f:a.bin', path: 'C:\\a.bin' } };
    t.renderer.selectedId = tile.item.id;
    t.record.selected = tile;
    begin(t);
    await settle();
    expect([t.record.selected, t.renderer.selectedId]).toEqual([null, null]);
  });

  it('done lists the root and every expanded folder again', async () => {
    const t = pageWithListings({
      2: { 0: rootPage(2, 'C:\\'), 1: childrenPage(1, 'C:\\Windows', [fileRow('x', 1)], { epoch: 2 }) },
    });
    t.page.handleScanEvent(startEvent(2, 'C:\\'));
    await settle();
    t.ops.expandFolder('d1');
    await settle();
    t.invoke.mockClear();
    t.page.handleScanEvent(doneEvent(2));
    expect(t.calls('list_children').map((args) => args.idx)).toEqual([0, 1]);
  });
});

describe("the free-space tile of the scan's drive", () => {
  // The special tiles once the scan of C:\ has found its drive, free space switched on.
  async function specialTiles(drive) {
    const t = testPage({
      answers: { list_drives: [drive], list_children: ({ idx }) => (idx === 0 ? rootPage(3, 'C:\\') : null) },
    });
    t.renderer.showFreeSpace = true;
    t.page.handleScanEvent(startEvent(3, 'C:\\'));
    await settle();
    t.renderer.render();
    return t.renderer.items.filter((tile) => tile.item.special).map((tile) => [tile.item.id, tile.item.size]);
  }

  it.each([
    [200, [['__free__', 200]]],
    [1, [['__free__', 1]]],
    [0, []],
  ])('with %i bytes free shows %j', async (free, tiles) => {
    expect(await specialTiles({ ...C_DRIVE, free })).toEqual(tiles);
  });
});

describe('drive answers that overtake each other', () => {
  const D_DRIVE = { letter: 'D:', kind: '本地磁盘', label: '', root: 'D:\\', total: 900, free: 100, used: 780 };

  // Two scans started one after the other, each start asking for the drives;
  // the test answers the asks in the order given.
  async function twoStarts(answerOrder) {
    const asks = [];
    const t = testPage({
      answers: {
        list_drives: () => {
          const ask = deferred();
          asks.push(ask);
          return ask.promise;
        },
      },
    });
    t.page.handleScanEvent(startEvent(1, 'C:\\'));
    t.page.handleScanEvent(startEvent(2, 'D:\\work'));
    const lists = [
      [C_DRIVE, D_DRIVE],
      [C_DRIVE, { ...D_DRIVE, free: 300, used: 550 }],
    ];
    for (const at of answerOrder) {
      asks[at].resolve(lists[at]);
      await settle();
    }
    return { t, lists };
  }

  it.each([
    ['in order', [0, 1]],
    ['the newer first', [1, 0]],
  ])('answered %s, the current scan keeps its own drive figures and the newest list', async (_, order) => {
    const { t, lists } = await twoStarts(order);
    expect(t.record.driveUsedBytes).toBe(550);
    expect([t.renderer.driveUsed, t.renderer.driveFree]).toEqual([550, 300]);
    expect(t.ui.setDrives.mock.calls.at(-1)).toEqual([lists[1]]);
  });
});

describe('listings', () => {
  it('drops a reply whose epoch is not current at its arrival', async () => {
    const reply = deferred();
    const t = testPage({ answers: { list_children: () => reply.promise } });
    t.page.handleScanEvent(startEvent(5, 'C:\\'));
    await t.ops.requestScan('D:\\');
    reply.resolve(rootPage(5, 'C:\\'));
    await settle();
    expect(t.renderer.store.get(0).loaded).toBe(false);
  });

  it('drops empty and failed replies and lists nothing outside the shell', async () => {
    const failing = testPage({
      answers: {
        list_children: () => {
          throw '尚无扫描树（未开始扫描）';
        },
      },
    });
    failing.page.handleScanEvent(startEvent(1, 'C:\\'));
    await settle();
    expect(failing.renderer.store.get(0).loaded).toBe(false);
    const outside = testPage({ inside: false });
    outside.page.handleScanEvent(startEvent(1, 'C:\\'));
    expect(outside.calls('list_children')).toEqual([]);
  });
});

describe('a scan started before the page subscribed', () => {
  it('is taken up from its first progress and shown once its root listing arrives', async () => {
    const t = pageWithListings({ 3: { 0: rootPage(3, 'C:\\data') } });
    t.page.handleScanEvent(progressEvent(3, { done_dirs: 50, total_dirs: 100 }));
    expect(t.record).toMatchObject({ curEpoch: 3, scanning: true, pct: 0, scanStartAt: t.clock.now });
    expect(t.record.status).toEqual({ key: 'status.scanning', params: { p: '…' } });
    expect(t.calls('list_children')).toEqual([{ epoch: 3, idx: 0, cap: 5000 }]);
    await settle();
    expect(t.renderer.store.rootIdx).toBe(0);
    expect(t.renderer.store.get(0)).toMatchObject({ name: 'C:\\data', loaded: true });
    expect(t.ui.hideWelcome).toHaveBeenCalled();
    expect(t.ui.setAddress).toHaveBeenCalledWith('C:\\data');
    expect(t.record.status.params).toEqual({ p: '…' });
    expect(t.record.driveUsedBytes).toBe(240);

    t.clock.now += 40_000;
    t.page.handleScanEvent(progressEvent(3, { bytes: 150, done_dirs: 40, total_dirs: 100 }));
    expect(t.record.pct).toBe(40);
    t.page.handleScanEvent(doneEvent(3));
    expect(t.record).toMatchObject({ scanning: false, progressDone: true });
  });

  it('replaces the tree of an older scan and its history', async () => {
    const t = pageWithListings({ 1: { 0: rootPage(1, 'C:\\') }, 2: { 0: rootPage(2, 'E:\\', [fileRow('e.bin', 9)]) } });
    t.page.handleScanEvent(startEvent(1, 'C:\\'));
    await settle();
    t.page.handleScanEvent(doneEvent(1));
    t.record.opUndo.push({ t: 'expand', id: 'd1' });
    t.page.handleScanEvent(progressEvent(2));
    await settle();
    expect(t.renderer.store.get(0)).toMatchObject({ name: 'E:\\' });
    expect(t.renderer.store.get(0).children.map((row) => row.n)).toEqual(['e.bin']);
    expect(t.renderer.store.get(1)).toBeNull();
    expect(t.record.opUndo).toEqual([]);
    expect(t.ui.setAddress).toHaveBeenLastCalledWith('E:\\');
  });

  it('keeps a folder listing of the taken-up scan out of the older tree until its root arrives', async () => {
    const t = pageWithListings({
      1: { 0: rootPage(1, 'C:\\') },
      2: { 1: childrenPage(1, 'E:\\x', [fileRow('y', 1)], { epoch: 2 }) },
    });
    t.page.handleScanEvent(startEvent(1, 'C:\\'));
    await settle();
    t.page.handleScanEvent(doneEvent(1, 'cancel'));
    await settle();
    t.page.handleScanEvent(doneEvent(2));
    expect(t.record).toMatchObject({ curEpoch: 2, scanning: false });
    t.ops.expandFolder('d1');
    await settle();
    expect(t.renderer.store.get(1)).toMatchObject({ name: 'Windows', loaded: false });
    expect(t.renderer.expanded.size).toBe(0);
  });

  it.each([
    ['while scanning', (t) => t.page.handleScanEvent(startEvent(1, 'C:\\')), progressEvent(5)],
    ['from an older epoch', (t) => t.ops.requestScan('C:\\'), progressEvent(0)],
    ['from a cancel event', () => {}, doneEvent(5, 'cancel')],
  ])('is not taken up %s', async (_, before, event) => {
    const t = testPage();
    await before(t);
    const { curEpoch, scanning } = t.record;
    t.invoke.mockClear();
    t.page.handleScanEvent(event);
    expect(t.record).toMatchObject({ curEpoch, scanning });
    expect(t.calls('list_children')).toEqual([]);
  });

  it('a done event of a newer scan takes it up and finishes it once its tree shows', async () => {
    const t = pageWithListings({ 6: { 0: rootPage(6, 'C:\\done') } });
    t.page.handleScanEvent(doneEvent(6));
    expect(t.record).toMatchObject({ curEpoch: 6, scanning: false, progressDone: false });
    expect(t.record.status.key).toBe('status.ready');
    await settle();
    expect(t.renderer.store.get(0)).toMatchObject({ name: 'C:\\done', loaded: true });
    expect(t.ui.setAddress).toHaveBeenCalledWith('C:\\done');
    expect(t.record).toMatchObject({ scanning: false, progressDone: true, pct: 100, progressText: '100%' });
    expect(t.record.status.key).toBe('status.done');
  });

  it('a scan taken up at its end is not finished once the page moved on to another', async () => {
    const listing = deferred();
    const t = testPage({ answers: { list_children: () => listing.promise } });
    t.page.handleScanEvent(doneEvent(6));
    await t.ops.requestScan('D:\\');
    listing.resolve(rootPage(6, 'C:\\done'));
    await settle();
    expect(t.record).toMatchObject({ curEpoch: 1, progressDone: false });
    expect(t.record.status.key).not.toBe('status.done');
  });
});
