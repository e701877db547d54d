// Folder expansion with its undo and redo stacks.
import { nodeIdOf } from '../renderer/treeStore.js';
import { fetchListing } from './listings.js';

function remember(ctx, t, id) {
  ctx.record.opUndo.push({ t, id });
  ctx.record.opRedo = [];
}

// Expands at once when the folder is listed, else once its listing is taken.
export function expandFolder(ctx, id, recorded = true) {
  if (recorded) remember(ctx, 'expand', id);
  const { renderer } = ctx;
  if (renderer?.store.get(nodeIdOf(id))?.loaded) {
    renderer.expandDir(id);
  } else if (renderer) {
    fetchListing(ctx, nodeIdOf(id)).then((taken) => {
      if (!taken) return;
      renderer.expandDir(id);
      renderer.dataChanged();
      ctx.rerender();
    });
  }
  ctx.rerender();
}

export function collapseFolder(ctx, id, recorded = true) {
  if (recorded) remember(ctx, 'collapse', id);
  ctx.renderer?.collapseDir(id);
  ctx.rerender();
}

export function undo(ctx) {
  const entry = ctx.record.opUndo.pop();
  if (!entry) return;
  if (entry.t === 'expand') collapseFolder(ctx, entry.id, false);
  else expandFolder(ctx, entry.id, false);
  ctx.record.opRedo.push(entry);
  ctx.rerender();
}

export function redo(ctx) {
  const entry = ctx.record.opRedo.pop();
  if (!entry) return;
  if (entry.t === 'expand') expandFolder(ctx, entry.id, false);
  else collapseFolder(ctx, entry.id, false);
  ctx.record.opUndo.push(entry);
  ctx.rerender();
}
