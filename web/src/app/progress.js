// The progress bar of a running scan: a time ramp for the first 30 s, then
// the lesser of the bytes and folder shares, never going back. A running scan
// shows at most 99 %: the last folders may still hold most of the bytes, and
// sparse files can carry the bytes share past the drive's used space.
export const PROGRESS_INTERVAL_MS = 450;
export const RAMP_MS = 30000;
export const RAMP_PCT = 20;
export const RUNNING_MAX_PCT = 99;

function share(part, whole) {
  return whole > 0 ? (part / whole) * 100 : 0;
}

export function shownProgress({ elapsedMs, bytes, driveUsedBytes, doneDirs, totalDirs, lastShownPct }) {
  const ramp = Math.min(RAMP_PCT, (elapsedMs / RAMP_MS) * RAMP_PCT);
  const measured = Math.min(share(bytes, driveUsedBytes), share(doneDirs, totalDirs));
  return Math.min(RUNNING_MAX_PCT, Math.round(Math.max(ramp, measured, lastShownPct)));
}

// Takes a progress event into the record unless the last one taken is less
// than 450 ms old; true when taken.
export function takeProgress(record, event, now) {
  if (now - record.lastProgUpdate < PROGRESS_INTERVAL_MS) return false;
  record.lastProgUpdate = now;
  const shown = shownProgress({
    elapsedMs: now - record.scanStartAt,
    bytes: event.bytes,
    driveUsedBytes: record.driveUsedBytes,
    doneDirs: event.done_dirs,
    totalDirs: event.total_dirs,
    lastShownPct: record.lastShownPct,
  });
  record.lastShownPct = shown;
  record.pct = shown;
  record.progressText = `${shown}%`;
  return true;
}

// The bar at the beginning of a scan.
export function resetProgress(record, now) {
  record.progressDone = false;
  record.pct = 0;
  record.progressText = '0%';
  record.scanStartAt = now;
  record.lastShownPct = 0;
}
