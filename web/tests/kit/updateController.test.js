import { afterEach, describe, expect, it, vi } from 'vitest';
import { createUpdateController } from '../../kit/index.js';
import { flushPromises, stubAdapter } from '../helpers/updater.js';

const UPDATE = { version: '1.2.0', notes: 'Faster scans' };

afterEach(() => {
  vi.useRealTimers();
});

// A controller brought to the given phase through its own operations.
async function controllerIn(phase, options) {
  const adapter = stubAdapter();
  const controller = createUpdateController(adapter, options);
  if (phase === 'idle') return { adapter, controller };
  const checked = controller.checkNow();
  adapter.checks.at(-1).resolve(UPDATE);
  await checked;
  if (phase === 'offered') return { adapter, controller };
  controller.accept();
  if (phase === 'downloading') return { adapter, controller };
  const download = adapter.downloads.at(-1);
  if (phase === 'ready') download.resolve();
  else download.reject(new Error('connection reset'));
  await flushPromises();
  return { adapter, controller };
}

describe('UpdateController phases', () => {
  it.each([
    ['offered', 'accept', { phase: 'downloading', version: '1.2.0', percent: 0 }, 1],
    ['offered', 'dismiss', { phase: 'idle', version: null, notes: '', percent: 0 }, 0],
    ['error', 'retry', { phase: 'downloading', version: '1.2.0', percent: 0 }, 2],
    ['error', 'dismiss', { phase: 'idle', version: null, notes: '', percent: 0 }, 1],
  ])('%s + %s gives %o', async (from, action, expected, downloadCalls) => {
    const { adapter, controller } = await controllerIn(from);
    controller[action]();
    expect(controller.getSnapshot()).toMatchObject(expected);
    expect(adapter.downloadAndInstall).toHaveBeenCalledTimes(downloadCalls);
  });

  it.each([
    ['idle', ['accept', 'dismiss', 'retry', 'installAndRelaunch']],
    ['offered', ['retry', 'installAndRelaunch']],
    ['downloading', ['accept', 'dismiss', 'retry', 'installAndRelaunch']],
    ['ready', ['accept', 'dismiss', 'retry']],
    ['error', ['accept', 'installAndRelaunch']],
  ])('in %s, %j change nothing', async (phase, actions) => {
    const { adapter, controller } = await controllerIn(phase);
    const before = controller.getSnapshot();
    const downloads = adapter.downloadAndInstall.mock.calls.length;
    for (const action of actions) controller[action]();
    expect(controller.getSnapshot()).toBe(before);
    expect(adapter.downloadAndInstall).toHaveBeenCalledTimes(downloads);
    expect(adapter.relaunch).not.toHaveBeenCalled();
  });

  it('ends a download in ready with 100, or in error keeping the percent', async () => {
    const ready = await controllerIn('ready');
    expect(ready.controller.getSnapshot()).toEqual({
      phase: 'ready',
      version: '1.2.0',
      notes: 'Faster scans',
      percent: 100,
    });

    const { adapter, controller } = await controllerIn('downloading');
    adapter.downloads[0].onProgress(37);
    adapter.downloads[0].reject(new Error('disk full'));
    await flushPromises();
    expect(controller.getSnapshot()).toMatchObject({ phase: 'error', percent: 37 });
  });

  it('relaunches through the adapter only when ready', async () => {
    const { adapter, controller } = await controllerIn('ready');
    controller.installAndRelaunch();
    expect(adapter.relaunch).toHaveBeenCalledTimes(1);
    expect(controller.getSnapshot().phase).toBe('ready');
  });

  it('keeps one snapshot object until a change and tells subscribers of each change', async () => {
    const { adapter, controller } = await controllerIn('idle');
    const listener = vi.fn();
    const unsubscribe = controller.subscribe(listener);
    const idle = controller.getSnapshot();
    controller.accept();
    expect(controller.getSnapshot()).toBe(idle);
    expect(listener).not.toHaveBeenCalled();
    const checked = controller.checkNow();
    adapter.checks[0].resolve(UPDATE);
    await checked;
    expect(listener).toHaveBeenCalledTimes(1);
    unsubscribe();
    controller.dismiss();
    expect(listener).toHaveBeenCalledTimes(1);
  });
});

describe('UpdateController checks', () => {
  it.each([
    [UPDATE, 'available', { phase: 'offered', version: '1.2.0', notes: 'Faster scans', percent: 0 }],
    [{ version: '2.0.0' }, 'available', { phase: 'offered', version: '2.0.0', notes: '', percent: 0 }],
    [{ version: '2.0.0', notes: null }, 'available', { phase: 'offered', version: '2.0.0', notes: '', percent: 0 }],
    [null, 'up-to-date', { phase: 'idle', version: null, notes: '', percent: 0 }],
  ])('an adapter answer %j resolves %s', async (answer, result, snapshot) => {
    const { adapter, controller } = await controllerIn('idle');
    const checked = controller.checkNow();
    adapter.checks[0].resolve(answer);
    await expect(checked).resolves.toBe(result);
    expect(controller.getSnapshot()).toEqual(snapshot);
  });

  it('resolves "error" for a failed check and leaves the snapshot as it was', async () => {
    const { adapter, controller } = await controllerIn('idle');
    const before = controller.getSnapshot();
    const checked = controller.checkNow();
    adapter.checks[0].reject(new Error('offline'));
    await expect(checked).resolves.toBe('error');
    expect(controller.getSnapshot()).toBe(before);
  });

  it('shares a check in flight between callers and asks again once it settled', async () => {
    const { adapter, controller } = await controllerIn('idle');
    const automatic = controller.checkNow();
    const manual = controller.checkNow();
    expect(adapter.check).toHaveBeenCalledTimes(1);
    adapter.checks[0].resolve(null);
    await expect(Promise.all([automatic, manual])).resolves.toEqual(['up-to-date', 'up-to-date']);
    const next = controller.checkNow();
    expect(adapter.check).toHaveBeenCalledTimes(2);
    adapter.checks[1].reject(new Error('offline'));
    await expect(next).resolves.toBe('error');
  });

  it.each(['offered', 'downloading', 'ready', 'error'])(
    'in %s resolves "available" without asking the adapter',
    async (phase) => {
      const { adapter, controller } = await controllerIn(phase);
      await expect(controller.checkNow()).resolves.toBe('available');
      expect(adapter.check).toHaveBeenCalledTimes(1);
    },
  );

  it('asks again after "later" and may offer the same version', async () => {
    const { adapter, controller } = await controllerIn('offered');
    controller.dismiss();
    const checked = controller.checkNow();
    adapter.checks[1].resolve(UPDATE);
    await expect(checked).resolves.toBe('available');
    expect(controller.getSnapshot()).toMatchObject({ phase: 'offered', version: '1.2.0' });
  });
});

describe('UpdateController download progress', () => {
  it.each([
    [42.9, 42],
    [99.7, 99],
    [100, 99],
    [150, 99],
    [-5, 0],
    [Number.NaN, 0],
    [Number.POSITIVE_INFINITY, 0],
    ['50', 0],
    [undefined, 0],
  ])('a report of %s shows %i', async (value, percent) => {
    const { adapter, controller } = await controllerIn('downloading');
    adapter.downloads[0].onProgress(10);
    adapter.downloads[0].onProgress(value);
    expect(controller.getSnapshot()).toMatchObject({ phase: 'downloading', percent });
  });

  it('ignores progress once the download has ended', async () => {
    const { adapter, controller } = await controllerIn('ready');
    const ready = controller.getSnapshot();
    adapter.downloads[0].onProgress(50);
    expect(controller.getSnapshot()).toBe(ready);
  });

  it('does not notify for a report that leaves the percent as it is', async () => {
    const { adapter, controller } = await controllerIn('downloading');
    const listener = vi.fn();
    controller.subscribe(listener);
    adapter.downloads[0].onProgress(12.2);
    adapter.downloads[0].onProgress(12.8);
    expect(listener).toHaveBeenCalledTimes(1);
  });
});

describe('UpdateController download join', () => {
  // Two controllers over one adapter, both offered the same update.
  async function twoOffered(options) {
    const first = await controllerIn('offered', options);
    const second = createUpdateController(first.adapter, options);
    const checked = second.checkNow();
    first.adapter.checks[1].resolve(UPDATE);
    await checked;
    return { adapter: first.adapter, controllers: [first.controller, second] };
  }

  it('joins a download in flight through the same adapter operation', async () => {
    const { adapter, controllers } = await twoOffered();
    controllers.forEach((controller) => controller.accept());
    expect(adapter.downloadAndInstall).toHaveBeenCalledTimes(1);
    adapter.downloads[0].onProgress(64);
    adapter.downloads[0].resolve();
    await flushPromises();
    expect(controllers.map((controller) => controller.getSnapshot().percent)).toEqual([100, 100]);
    expect(controllers.map((controller) => controller.getSnapshot().phase)).toEqual(['ready', 'ready']);
  });

  it('starts a second download when joining is off', async () => {
    const { adapter, controllers } = await twoOffered({ dedupeDownloads: false });
    controllers.forEach((controller) => controller.accept());
    expect(adapter.downloadAndInstall).toHaveBeenCalledTimes(2);
  });

  it('releases the join when the download fails, so a retry starts afresh', async () => {
    const { adapter, controllers } = await twoOffered();
    controllers.forEach((controller) => controller.accept());
    adapter.downloads[0].reject(new Error('timeout'));
    await flushPromises();
    expect(controllers.map((controller) => controller.getSnapshot().phase)).toEqual(['error', 'error']);
    controllers[0].retry();
    expect(adapter.downloadAndInstall).toHaveBeenCalledTimes(2);
    adapter.downloads[1].resolve();
    await flushPromises();
    expect(controllers.map((controller) => controller.getSnapshot().phase)).toEqual(['ready', 'error']);
  });

  it('treats a download operation that throws as a failed download', async () => {
    const adapter = stubAdapter();
    adapter.downloadAndInstall = vi.fn(() => {
      throw new Error('updater: no pending update (check first)');
    });
    const controller = createUpdateController(adapter);
    const checked = controller.checkNow();
    adapter.checks[0].resolve(UPDATE);
    await checked;
    controller.accept();
    await flushPromises();
    expect(controller.getSnapshot().phase).toBe('error');
  });
});

describe('UpdateController schedule', () => {
  function scheduled(checkSchedule) {
    vi.useFakeTimers();
    const adapter = stubAdapter();
    adapter.check.mockImplementation(async () => null);
    return { adapter, controller: createUpdateController(adapter, { checkSchedule }) };
  }

  it('checks once after the initial delay when no interval is given', async () => {
    const { adapter, controller } = scheduled({ initialDelayMs: 10_000 });
    controller.startSchedule();
    controller.startSchedule();
    await vi.advanceTimersByTimeAsync(9_999);
    expect(adapter.check).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(adapter.check).toHaveBeenCalledTimes(1);
    controller.startSchedule();
    await vi.advanceTimersByTimeAsync(60_000);
    expect(adapter.check).toHaveBeenCalledTimes(1);
  });

  it('repeats every interval after the first check until disposed', async () => {
    const { adapter, controller } = scheduled({ initialDelayMs: 1_000, intervalMs: 5_000 });
    controller.startSchedule();
    await vi.advanceTimersByTimeAsync(11_000);
    expect(adapter.check).toHaveBeenCalledTimes(3);
    controller.dispose();
    await vi.advanceTimersByTimeAsync(20_000);
    expect(adapter.check).toHaveBeenCalledTimes(3);
  });

  it('does nothing without a schedule, and nothing once disposed before the delay', async () => {
    const none = scheduled(undefined);
    none.controller.startSchedule();
    const early = scheduled({ initialDelayMs: 1_000 });
    early.controller.startSchedule();
    early.controller.dispose();
    await vi.advanceTimersByTimeAsync(10_000);
    expect(none.adapter.check).not.toHaveBeenCalled();
    expect(early.adapter.check).not.toHaveBeenCalled();
  });
});
