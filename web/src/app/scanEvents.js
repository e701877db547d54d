// The scan_event handler: events of the current epoch move the scan view; a
// newer scan seen only from its progress or end is taken up.
import { lookUpDrive } from './drives.js';
import { ignoreFailure } from '../shell/failureText.js';
import { smokeDiagnostic } from './diagnostics.js';
import { fetchListing, refreshListings } from './listings.js';
import { resetProgress, takeProgress } from './progress.js';
import { setStatus } from './scanRecord.js';
import { showScanTree } from './scanView.js';

function beginScanView(ctx, path, epoch) {
  const { record } = ctx;
  showScanTree(ctx, path, epoch);
  record.scanning = true;
  record.paused = false;
  ctx.rerender();
  lookUpDrive(ctx, path);
  resetProgress(record, ctx.now());
  setStatus(ctx, 'status.scanning', { p: path });
}

// The page takes the events and listings of the scan of `epoch` from now on,
// whatever start it still awaits an answer for.
function follow(ctx, epoch) {
  ctx.record.curEpoch = epoch;
  ctx.awaitedStart = 0;
}

function onStart(ctx, event) {
  follow(ctx, event.epoch);
  beginScanView(ctx, event.path, event.epoch);
  fetchListing(ctx, 0);
  smokeDiagnostic(ctx, `start: ${event.path}`);
}

function onProgress(ctx, event) {
  if (takeProgress(ctx.record, event, ctx.now())) ctx.rerender();
}

function doneSummary(renderer) {
  const root = renderer?.store.get(renderer.store.rootIdx);
  if (!root) return null;
  const dirs = root.children.filter((row) => row.d === true).length;
  return `done: children=${root.children.length} dirs=${dirs} rootSize=${root.size}`;
}

function onDone(ctx, event) {
  const { record, renderer } = ctx;
  record.scanning = false;
  const rootListed = refreshListings(ctx);
  renderer?.dataChanged();
  record.progressDone = true;
  record.pct = 100;
  record.progressText = '100%';
  setStatus(ctx, 'status.done');
  // A smoke run reports the scan's tree as the page shows it at the end.
  if (record.smoke) rootListed.then(() => reportSmokeDone(ctx, event));
}

function reportSmokeDone(ctx, event) {
  const summary = doneSummary(ctx.renderer);
  if (summary) smokeDiagnostic(ctx, summary);
  ctx.invoke('smoke_done', { stats: event }).catch(ignoreFailure);
}

// A scan that the page let go of for a new start ends without a status of its
// own: the status tells how that start went.
function onCancel(ctx) {
  const { record } = ctx;
  const followed = record.scanning;
  record.scanning = false;
  refreshListings(ctx);
  ctx.renderer?.dataChanged();
  record.progressDone = false;
  record.pct = 0;
  record.progressText = '';
  record.lastShownPct = 0;
  if (followed) setStatus(ctx, 'status.canceled');
  else ctx.rerender();
}

const HANDLERS = { start: onStart, progress: onProgress, done: onDone, cancel: onCancel };

function adopts(record, event) {
  return !record.scanning && event.epoch > record.curEpoch && (event.t === 'progress' || event.t === 'done');
}

// A scan started before the page subscribed: its tree shows once its root
// listing arrives; a running one shows its bar from the start, an ended one
// is finished as its end event says once its tree shows.
function adoptScan(ctx, event) {
  const { record } = ctx;
  follow(ctx, event.epoch);
  record.scanning = event.t === 'progress';
  record.scanStartAt = ctx.now();
  const rootShown = fetchListing(ctx, 0);
  if (!record.scanning) {
    ctx.rerender();
    rootShown.then(() => {
      if (record.curEpoch === event.epoch && !record.scanning) onDone(ctx, event);
    });
    return;
  }
  record.paused = false;
  resetProgress(record, ctx.now());
  setStatus(ctx, 'status.scanning', { p: '…' });
}

export function handleScanEvent(ctx, event) {
  if (event.epoch !== ctx.record.curEpoch) {
    if (adopts(ctx.record, event)) adoptScan(ctx, event);
    if (event.t !== 'start') return;
  }
  HANDLERS[event.t]?.(ctx, event);
}
