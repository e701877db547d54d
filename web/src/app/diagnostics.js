// Lines the page sends to the native log: smoke diagnostics, the heap report
// and script errors.
import { listenAll } from '../view/listenAll.js';

export const SMOKE_LOG_EVERY = 500;
const MIB = 1048576;

// In a smoke run every text is counted; the start and done texts and every
// 500th text are logged with their number.
export function smokeDiagnostic(ctx, text) {
  const { record } = ctx;
  if (!record.smoke) return;
  record.dbgCount += 1;
  if (text.startsWith('start') || text.startsWith('done') || record.dbgCount % SMOKE_LOG_EVERY === 0) {
    ctx.debugLog(`${record.dbgCount}|${text}`);
  }
}

// Heap figures, where the webview exposes them.
export function heapReport(ctx, performance = globalThis.performance) {
  const memory = performance?.memory;
  if (!memory) return;
  const used = Math.round(memory.usedJSHeapSize / MIB);
  const limit = Math.round(memory.jsHeapSizeLimit / MIB);
  ctx.debugLog(`frontend heap used=${used}MB limit=${limit}MB`);
}

// Logs script errors and unhandled promise rejections; returns the function
// that removes the hooks.
export function installErrorHooks(target, debugLog) {
  return listenAll(target, {
    error: (event) => debugLog(`ERR: ${event.message} @${event.lineno}`),
    unhandledrejection: (event) => debugLog(`REJ: ${String(event.reason)}`),
  });
}
