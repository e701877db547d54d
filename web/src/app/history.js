// Folder expansion with its undo and redo stacks.
import { nodeIdOf } from '../data/treeStore.js';
import { fetchListing } from './listings.js';

function remember(ctx, t, id) {
  ctx.record.opUndo.push({ t, id });
  ctx.record.opRedo = [];
}

// Expands at once when the folder is listed, else once its listing is taken,
// unless a collapse or a new tree has withdrawn the expansion meanwhile. A
// listing asked for while the scan ran is asked for again: the scan may have
// found more in the folder since.
export function expandFolder(ctx, id, recorded = true) {
  if (recorded) remember(ctx, 'expand', id);
  const { renderer } = ctx;
  const node = renderer?.store.get(nodeIdOf(id));
  if (node?.loaded) {
    renderer.expandDir(id);
    if (node.listedWhileScanning) fetchListing(ctx, node.idx);
  } else if (renderer) {
    ctx.pendingExpansions.add(id);
    fetchListing(ctx, nodeIdOf(id)).then((taken) => {
      if (!ctx.pendingExpansions.delete(id) || !taken) return;
      renderer.expandDir(id);
      renderer.dataChanged();
      ctx.rerender();
    });
  }
  ctx.rerender();
}

// Withdraws the waiting expansions of a folder and of the folders inside it.
function withdrawExpansions(ctx, id) {
  const { store } = ctx.renderer;
  for (const waiting of ctx.pendingExpansions) {
    if (waiting === id || store.isAncestorOrSelf(nodeIdOf(id), nodeIdOf(waiting)))
      ctx.pendingExpansions.delete(waiting);
  }
}

export function collapseFolder(ctx, id, recorded = true) {
  if (recorded) remember(ctx, 'collapse', id);
  if (ctx.renderer) {
    withdrawExpansions(ctx, id);
    ctx.renderer.collapseDir(id);
  }
  ctx.rerender();
}

// Collapses every folder, waiting ones included; not a step of the history.
export function collapseAll(ctx) {
  ctx.pendingExpansions.clear();
  ctx.renderer?.collapseAll();
  ctx.rerender();
}

const OPPOSITE = { expand: 'collapse', collapse: 'expand' };

function step(ctx, t, id) {
  if (t === 'expand') expandFolder(ctx, id, false);
  else collapseFolder(ctx, id, false);
}

// Takes the last entry off one stack, carries it out (undo: its opposite)
// unrecorded, and puts it on the other stack.
function move(ctx, from, to, stepOf) {
  const entry = ctx.record[from].pop();
  if (!entry) return;
  step(ctx, stepOf(entry.t), entry.id);
  ctx.record[to].push(entry);
  ctx.rerender();
}

export function undo(ctx) {
  move(ctx, 'opUndo', 'opRedo', (t) => OPPOSITE[t]);
}

export function redo(ctx) {
  move(ctx, 'opRedo', 'opUndo', (t) => t);
}
