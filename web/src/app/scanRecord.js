// The page's scan record: one per page, kept outside the component state; the
// component renders again on request after every change.
export function createScanRecord() {
  return {
    scanning: false,
    paused: false,
    opUndo: [],
    opRedo: [],
    scanEpoch: 0,
    curEpoch: 0,
    driveUsedBytes: 0,
    scanStartAt: 0,
    lastShownPct: 0,
    lastProgUpdate: 0,
    dbgCount: 0,
    smoke: false,
    status: { key: 'status.ready', params: {} },
    selected: null,
    suppressNextClick: false,
    dragState: null,
    pct: 0,
    progressDone: false,
    progressText: '0%',
  };
}

// Sets the status bar's text key and its parameters.
export function setStatus(ctx, key, params = {}) {
  ctx.record.status = { key, params };
  ctx.rerender();
}
