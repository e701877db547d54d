// Folder listings of the current scan into the renderer's store.
import { nodeIdOf } from '../data/treeStore.js';
import { lookUpDrive } from './drives.js';
import { showScanTree } from './scanView.js';

export const LISTING_CAP = 5000;

// Resolves to the children page, or null when it failed, is empty or
// belongs to another scan than the current one at its arrival.
function requestListing(ctx, idx) {
  const { record } = ctx;
  return ctx.invoke('list_children', { epoch: record.curEpoch, idx, cap: LISTING_CAP }).then(
    (page) => (page && page.epoch === record.curEpoch ? page : null),
    () => null,
  );
}

// A scan taken up without its start event shows its tree from its first root
// listing (which carries the scan root); its other listings wait for that.
function takeListing(ctx, page, whileScanning) {
  if (ctx.treeEpoch !== page.epoch) {
    if (page.idx !== 0) return false;
    showScanTree(ctx, page.path, page.epoch);
    lookUpDrive(ctx, page.path);
    ctx.rerender();
  }
  ctx.renderer.store.attach(page, whileScanning);
  ctx.renderer.dataChanged();
  return true;
}

// Resolves to true when the listing of node idx was taken into the store.
export async function fetchListing(ctx, idx) {
  if (!ctx.renderer || !ctx.inside) return false;
  const whileScanning = ctx.record.scanning;
  const page = await requestListing(ctx, idx);
  return page !== null && takeListing(ctx, page, whileScanning);
}

// Lists the root and every expanded folder again; resolves as fetchListing of the root.
export function refreshListings(ctx) {
  if (!ctx.renderer) return Promise.resolve(false);
  const root = fetchListing(ctx, 0);
  for (const id of ctx.renderer.expanded) fetchListing(ctx, nodeIdOf(id));
  return root;
}
