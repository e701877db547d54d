// The scan report export with its notices.
import { failureText, ignoreFailure } from '../failureText.js';

// The file name of a report path, after its last "\" or "/".
export function reportName(path) {
  const text = String(path);
  return text.slice(Math.max(text.lastIndexOf('\\'), text.lastIndexOf('/')) + 1);
}

export async function exportReport(ctx) {
  const { record } = ctx;
  if (record.scanning || record.curEpoch === 0) return;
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
