// The main window's page logic around one scan record: the operations the
// view calls, the scan event handler, start-up, timers' actions and the demo.
import { pageI18n, tr } from '../i18n/pageI18n.js';
import { insideShell, invoke } from '../shell/shell.js';
import { toast } from '../view/toast.js';
import { copyText } from './copyText.js';
import { showDemoTree } from './demoTree.js';
import { heapReport, smokeDiagnostic } from './diagnostics.js';
import { createDriveRequests, refreshDrives } from './drives.js';
import { canExport, exportReport } from './exportReport.js';
import { ignoreFailure } from '../shell/failureText.js';
import { collapseAll, collapseFolder, expandFolder, redo, undo } from './history.js';
import { refreshListings } from './listings.js';
import { createPageView } from './pageView.js';
import { handleScanEvent } from './scanEvents.js';
import { createScanRecord, setStatus } from './scanRecord.js';
import { requestScan } from './scanStart.js';
import { startUp } from './startUp.js';

function createOps(ctx) {
  const { record } = ctx;
  return {
    requestScan: (path) => requestScan(ctx, path),
    expandFolder: (id, recorded) => expandFolder(ctx, id, recorded),
    collapseFolder: (id, recorded) => collapseFolder(ctx, id, recorded),
    collapseAll: () => collapseAll(ctx),
    undo: () => undo(ctx),
    redo: () => redo(ctx),
    canExport: () => canExport(ctx),
    exportReport: () => exportReport(ctx),
    openInExplorer(tile) {
      if (tile && ctx.inside) ctx.invoke('open_explorer', { path: tile.item.path }).catch(ignoreFailure);
    },
    copyText: (text) => copyText(ctx, text),
    refreshDrives: () => refreshDrives(ctx),
    setStatus: (key, params) => setStatus(ctx, key, params),
    // Pause and Stop do not wait; their refusals reach the rejection hook.
    togglePaused() {
      record.paused = !record.paused;
      ctx.invoke('set_paused', { paused: record.paused });
      ctx.rerender();
    },
    stopScan() {
      ctx.invoke('cancel_scan');
      setStatus(ctx, 'status.stopping');
    },
    rerender: () => ctx.rerender(),
  };
}

// The page also holds what the window shows besides the record: read it with
// useSyncExternalStore(page.subscribe, page.getSnapshot).
export function createMainPage({
  invoke: call = invoke,
  inside = insideShell(),
  now = () => performance.now(),
  notify = toast,
  translate = tr,
  langCode = () => pageI18n.getLang(),
} = {}) {
  const view = createPageView({ welcomeShown: inside });
  const ctx = {
    record: createScanRecord(),
    renderer: null,
    treeEpoch: 0,
    // The page's number of the start whose acceptance it awaits, 0 for none.
    awaitedStart: 0,
    driveRequests: createDriveRequests(),
    pendingExpansions: new Set(),
    smokeAnswer: null,
    invoke: call,
    inside,
    now,
    toast: notify,
    tr: translate,
    langCode,
    ui: view.actions,
    rerender: view.rerender,
    debugLog: (msg) => call('debug_log', { msg }).catch(ignoreFailure),
  };
  const handle = (event) => handleScanEvent(ctx, event);
  return {
    ctx,
    record: ctx.record,
    ops: createOps(ctx),
    subscribe: view.subscribe,
    getSnapshot: view.getSnapshot,
    setRenderer(renderer) {
      ctx.renderer = renderer;
      view.actions.setRenderer(renderer);
    },
    handleScanEvent: handle,
    // A scan_event payload: its smoke diagnostic, then the handler. Until
    // the smoke answer is in, payloads wait for it in order: a smoke run that
    // subscribes after its scan ended still counts and reports that end.
    receiveScanEvent(event) {
      const take = () => {
        smokeDiagnostic(ctx, `ev:${event?.t}`);
        handle(event);
      };
      if (ctx.smokeAnswer) ctx.smokeAnswer.then(take);
      else take();
    },
    startUp: () => startUp(ctx, () => showDemoTree(ctx, handle)),
    refreshListings: () => refreshListings(ctx),
    heartbeat: () => call('scan_heartbeat').catch(ignoreFailure),
    heapReport: () => heapReport(ctx),
  };
}
