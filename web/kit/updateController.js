import { createListeners } from './listeners.js';

const IDLE = Object.freeze({ phase: 'idle', version: null, notes: '', percent: 0 });
const MAX_DOWNLOAD_PERCENT = 99;

// Downloads in flight for the whole page, keyed by the adapter's download
// operation, so that a second start joins the first instead of downloading again.
const inFlightDownloads = new Map();

function downloadingPercent(value) {
  if (typeof value !== 'number' || !Number.isFinite(value)) return 0;
  return Math.min(MAX_DOWNLOAD_PERCENT, Math.max(0, Math.floor(value)));
}

function startDownload(adapter, onProgress) {
  const operation = adapter.downloadAndInstall;
  const progressListeners = new Set([onProgress]);
  const promise = new Promise((resolve) =>
    resolve(operation.call(adapter, (value) => progressListeners.forEach((listener) => listener(value)))),
  );
  const download = { promise, progressListeners };
  inFlightDownloads.set(operation, download);
  const release = () => inFlightDownloads.get(operation) === download && inFlightDownloads.delete(operation);
  promise.then(release, release);
  return promise;
}

function joinDownload(adapter, onProgress) {
  const download = inFlightDownloads.get(adapter.downloadAndInstall);
  if (!download) return null;
  download.progressListeners.add(onProgress);
  return download.promise;
}

export function createUpdateController(adapter, { checkSchedule, dedupeDownloads = true } = {}) {
  const listeners = createListeners();
  let snapshot = IDLE;
  let checkInFlight = null;
  let schedule = null;

  function change(fields) {
    snapshot = { ...snapshot, ...fields };
    listeners.notify();
  }

  async function askAdapter() {
    try {
      const update = await adapter.check();
      if (!update) return 'up-to-date';
      change({ phase: 'offered', version: update.version, notes: update.notes ?? '', percent: 0 });
      return 'available';
    } catch {
      return 'error';
    }
  }

  function checkNow() {
    if (snapshot.phase !== 'idle') return Promise.resolve('available');
    checkInFlight ??= askAdapter().finally(() => {
      checkInFlight = null;
    });
    return checkInFlight;
  }

  function onProgress(value) {
    if (snapshot.phase !== 'downloading') return;
    const percent = downloadingPercent(value);
    if (percent !== snapshot.percent) change({ percent });
  }

  function download() {
    change({ phase: 'downloading', percent: 0 });
    const settled = (dedupeDownloads && joinDownload(adapter, onProgress)) || startDownload(adapter, onProgress);
    settled.then(
      () => snapshot.phase === 'downloading' && change({ phase: 'ready', percent: 100 }),
      () => snapshot.phase === 'downloading' && change({ phase: 'error' }),
    );
  }

  function stopSchedule() {
    clearTimeout(schedule?.timeout);
    clearInterval(schedule?.interval);
    schedule = null;
  }

  return {
    subscribe: listeners.subscribe,
    getSnapshot: () => snapshot,
    checkNow,
    accept() {
      if (snapshot.phase === 'offered') download();
    },
    dismiss() {
      if (snapshot.phase === 'offered' || snapshot.phase === 'error') change(IDLE);
    },
    retry() {
      if (snapshot.phase === 'error') download();
    },
    installAndRelaunch() {
      if (snapshot.phase === 'ready') adapter.relaunch();
    },
    startSchedule() {
      if (!checkSchedule || schedule) return;
      const { initialDelayMs, intervalMs } = checkSchedule;
      schedule = {};
      schedule.timeout = setTimeout(() => {
        checkNow();
        if (intervalMs) schedule.interval = setInterval(checkNow, intervalMs);
      }, initialDelayMs);
    },
    dispose: stopSchedule,
  };
}
