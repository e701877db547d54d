// Shows a scan's tree from its root path: a fresh store, nothing expanded or
// waiting to expand, nothing selected, an empty history, the welcome overlay
// gone and the path in the address bar.
export function showScanTree(ctx, path, epoch) {
  const { renderer, record } = ctx;
  if (renderer) {
    renderer.store.reset(path);
    renderer.resetExpansion();
    renderer.selectedId = null;
  }
  ctx.treeEpoch = epoch;
  ctx.pendingExpansions.clear();
  record.selected = null;
  record.opUndo = [];
  record.opRedo = [];
  ctx.ui.hideWelcome();
  ctx.ui.setAddress(path);
}
