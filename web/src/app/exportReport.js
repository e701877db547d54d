// The scan report export with its notices.
import { failureText, ignoreFailure } from '../shell/failureText.js';

// The file name of a report path, after its last "\" or "/".
export function reportName(path) {
  const text = String(path);
  return text.slice(Math.max(text.lastIndexOf('\\'), text.lastIndexOf('/')) + 1);
}

// A report needs the tree of the current scan: one whose start (or first
// root listing) the page has seen, and which is no longer growing.
export function canExport(ctx) {
  const { record } = ctx;
  return !record.scanning && record.curEpoch !== 0 && ctx.treeEpoch === record.curEpoch;
}

export async function exportReport(ctx) {
  const { record } = ctx;
  if (!canExport(ctx)) return;
  const lang = ctx.langCode() === 'zh' ? 'zh' : 'en';
  let path;
  try {
    path = await ctx.invoke('export_scan_report', { epoch: record.curEpoch, lang });
  } catch (failure) {
    ctx.toast('err', ctx.tr('export.failed', { e: failureText(failure) }));
    return;
  }
  ctx.toast('ok', ctx.tr('export.saved', { n: reportName(path) }));
  ctx.invoke('open_explorer', { path }).catch(ignoreFailure);
}
