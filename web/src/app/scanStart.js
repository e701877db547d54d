// Starting a scan from the page. The scan shown stays current until the
// native side accepts the start; from then on the page's own epoch is
// current until the start event names the scan's.
import { failureText, ignoreFailure } from '../shell/failureText.js';
import { setStatus } from './scanRecord.js';

const MISSING_PATH = '路径不存在';

export function startErrorKey(text) {
  return String(text).includes(MISSING_PATH) ? 'err.scanStart' : 'err.generic';
}

export async function requestScan(ctx, path) {
  const trimmed = String(path ?? '').trim();
  if (trimmed === '') return;
  const { record } = ctx;
  if (record.scanning) {
    ctx.invoke('cancel_scan').catch(ignoreFailure);
    record.scanning = false;
  }
  record.scanEpoch += 1;
  const requested = record.scanEpoch;
  ctx.awaitedStart = requested;
  ctx.rerender();
  try {
    await ctx.invoke('start_scan', { path: trimmed });
  } catch (failure) {
    if (ctx.awaitedStart === requested) ctx.awaitedStart = 0;
    const text = failureText(failure);
    ctx.debugLog(`start_scan failed for ${trimmed}: ${text}`);
    setStatus(ctx, startErrorKey(text));
    return;
  }
  // Unless a scan was taken up meanwhile (its start event may come first).
  if (ctx.awaitedStart !== requested) return;
  ctx.awaitedStart = 0;
  record.curEpoch = requested;
  ctx.rerender();
}
