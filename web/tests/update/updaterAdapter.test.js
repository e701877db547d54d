import { afterEach, describe, expect, it } from 'vitest';
import { createUpdaterAdapter, NO_PENDING_UPDATE } from '../../src/update/updaterAdapter.js';
import { installPageApi, removePageApi, standInUpdater } from '../helpers/pageApi.js';

const UPDATE = { version: '1.2.0', body: 'Faster scans', date: '2026-12-01T00:00:00Z' };
const started = (contentLength) => ({ event: 'Started', data: contentLength === undefined ? {} : { contentLength } });
const progress = (chunkLength) => ({ event: 'Progress', data: { chunkLength } });
const FINISHED = { event: 'Finished' };

afterEach(removePageApi);

// An adapter over a page API whose updater is set up with the given script.
function adapterWith(script) {
  const updater = standInUpdater(script);
  const api = installPageApi({ updater });
  return { adapter: createUpdaterAdapter(), api, updater };
}

async function percentsOf(adapter) {
  const percents = [];
  await adapter.downloadAndInstall((percent) => percents.push(percent));
  return percents;
}

describe('updaterAdapter check', () => {
  it.each([
    [UPDATE, { version: '1.2.0', notes: 'Faster scans' }],
    [{ version: '2.0.0' }, { version: '2.0.0', notes: '' }],
    [
      { version: '2.0.0', body: null },
      { version: '2.0.0', notes: '' },
    ],
    [null, null],
  ])('turns the updater answer %j into %j', async (update, expected) => {
    const { adapter, api } = adapterWith({ update });
    await expect(adapter.check()).resolves.toEqual(expected);
    expect(api.logLines()).toEqual([]);
  });

  it('logs a failed check and rejects with the same error', async () => {
    const failure = new Error('feed unreachable');
    const { adapter, api } = adapterWith({ checkError: failure });
    await expect(adapter.check()).rejects.toBe(failure);
    expect(api.logLines()).toEqual(['updater check failed: feed unreachable']);
  });

  it('logs a refusal given as a message text', async () => {
    const { adapter, api } = adapterWith({ checkError: 'refused by the page grant' });
    await expect(adapter.check()).rejects.toBe('refused by the page grant');
    expect(api.logLines()).toEqual(['updater check failed: refused by the page grant']);
  });

  it('still rejects with the check error when the log line is refused', async () => {
    const failure = new Error('offline');
    const updater = standInUpdater({ checkError: failure });
    installPageApi({ updater }).invoke.mockRejectedValue('no router');
    await expect(createUpdaterAdapter().check()).rejects.toBe(failure);
  });

  it('finds nothing outside the desktop program', async () => {
    const adapter = createUpdaterAdapter();
    await expect(adapter.check()).resolves.toBeNull();
    await expect(adapter.downloadAndInstall(() => {})).rejects.toThrow(NO_PENDING_UPDATE);
  });
});

describe('updaterAdapter downloadAndInstall', () => {
  it('refuses to download before a check found an update', async () => {
    const { adapter, updater } = adapterWith({ update: UPDATE });
    await expect(adapter.downloadAndInstall(() => {})).rejects.toThrow(NO_PENDING_UPDATE);
    expect(updater.downloadAndInstall).not.toHaveBeenCalled();
  });

  it('forgets the pending update when a later check finds none', async () => {
    const { adapter, updater } = adapterWith({ update: UPDATE });
    await adapter.check();
    updater.check.mockResolvedValueOnce(null);
    await adapter.check();
    await expect(adapter.downloadAndInstall(() => {})).rejects.toThrow(NO_PENDING_UPDATE);
  });

  it.each([
    ['a sized download', [started(1000), progress(250), progress(500), progress(247), FINISHED], [25, 75, 99, 100]],
    ['more bytes than announced', [started(100), progress(150), FINISHED], [150, 100]],
    ['no content length', [started(), progress(400), progress(400), FINISHED], [0, 0, 100]],
    ['a zero content length', [started(0), progress(10), FINISHED], [0, 100]],
  ])('reports whole percents for %s', async (_, messages, percents) => {
    const { adapter } = adapterWith({ update: UPDATE, messages });
    await adapter.check();
    await expect(percentsOf(adapter)).resolves.toEqual(percents);
  });

  it('logs the installed version on success', async () => {
    const { adapter, api, updater } = adapterWith({ update: UPDATE, messages: [FINISHED] });
    await adapter.check();
    await adapter.downloadAndInstall(() => {});
    expect(updater.downloadAndInstall).toHaveBeenCalledTimes(1);
    expect(api.logLines()).toEqual(['updater installed 1.2.0']);
  });

  it('logs a failed download and rejects with its error', async () => {
    const failure = new Error('signature does not verify');
    const { adapter, api } = adapterWith({ update: UPDATE, messages: [started(10)], downloadError: failure });
    await adapter.check();
    await expect(adapter.downloadAndInstall(() => {})).rejects.toBe(failure);
    expect(api.logLines()).toEqual(['updater download failed: signature does not verify']);
  });

  it('restarts through the process service', async () => {
    const { adapter, api } = adapterWith({});
    await adapter.relaunch();
    expect(api.process.relaunch).toHaveBeenCalledTimes(1);
  });
});
