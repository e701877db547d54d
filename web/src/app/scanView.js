// Shows a scan's tree from its root path: a fresh store, nothing expanded,
// an empty history, the welcome overlay gone and the path in the address bar.
export function showScanTree(ctx, path, epoch) {
  const { renderer, record } = ctx;
  if (renderer) {
    renderer.store.reset(path);
    renderer.resetExpansion();
  }
  ctx.treeEpoch = epoch;
  record.opUndo = [];
  record.opRedo = [];
  ctx.ui.hideWelcome();
  ctx.ui.setAddress(path);
}
