// Nested squarified layout of the cached folders: tiles, frames of expanded
// folders and the hit grid.
import { formatBytes } from '../../kit/formatBytes.js';
import { tr } from '../i18n/pageI18n.js';
import { tileColor } from './colors.js';
import { wildcardMatch } from './ruleEngine.js';
import { squarify } from './squarify.js';
import { FREE_ID, MORE_FILES_NAME, UNSCANNED_ID, fileId, folderId, nodeIdOf } from './treeStore.js';

export const MAX_TILES = 50000;
export const GRID_CELL = 64;
const GRID_ROW_SPAN = 100000;
const MIN_TILE_AREA = 0.5;

// Left and top edges inside, right and bottom outside.
export function contains(rect, x, y) {
  return x >= rect.x && x < rect.x + rect.w && y >= rect.y && y < rect.y + rect.h;
}

export function gridKey(column, row) {
  return column * GRID_ROW_SPAN + row;
}

// Name test of the filter: wildcards match the whole name, plain text any part.
function nameFilter(filterText) {
  if (filterText === '') return () => true;
  if (filterText.includes('*') || filterText.includes('?')) return (name) => wildcardMatch(filterText, name);
  const needle = filterText.toLowerCase();
  return (name) => name.toLowerCase().includes(needle);
}

function folderItem(row, path, rule) {
  return {
    id: folderId(row.idx),
    name: row.n,
    path,
    isDir: true,
    size: row.s,
    files: row.files ?? 0,
    dirs: row.dirs ?? 0,
    denied: row.denied ?? false,
    timedOut: row.timedOut ?? false,
    done: row.done ?? false,
    rule,
  };
}

function fileItem(row, parentId, path, rule) {
  const item = { id: fileId(parentId, row.n), name: row.n, path, isDir: false, size: row.s, files: 1, dirs: 0, rule };
  if (row.n !== MORE_FILES_NAME) return item;
  const count = row.files ?? 0;
  return { ...item, name: tr('item.moreFiles', { n: count }), files: count, agg: true };
}

// The items of one folder's rows that pass the filter.
function buildItems({ node, path, filterText, ruleEngine }) {
  const parentPath = path.replace(/\\+$/, '');
  const parentId = folderId(node.idx);
  const passes = nameFilter(filterText);
  const items = [];
  for (const row of node.children) {
    if (!passes(row.n)) continue;
    const childPath = `${parentPath}\\${row.n}`;
    const rule = ruleEngine.evaluate(childPath);
    items.push(row.d ? folderItem(row, childPath, rule) : fileItem(row, parentId, childPath, rule));
  }
  return items;
}

function specialItem(id, special, key, size) {
  return { id, name: tr(key, { s: formatBytes(size) }), path: '', isDir: false, size, files: 0, dirs: 0, rule: null, special };
}

// The free-space and unscanned tiles that are switched on and have bytes.
function specialItems({ showFreeSpace, showUnscanned, driveFree, driveUsed }, rootSize) {
  const items = [];
  if (showFreeSpace && driveFree > 0) items.push(specialItem(FREE_ID, 'free', 'spec.free', driveFree));
  const unscanned = driveUsed - rootSize;
  if (showUnscanned && driveUsed > 0 && unscanned > 0) {
    items.push(specialItem(UNSCANNED_ID, 'unscanned', 'spec.unscanned', unscanned));
  }
  return items;
}

export function inset(rect, by) {
  return { x: rect.x + by, y: rect.y + by, w: rect.w - 2 * by, h: rect.h - 2 * by };
}

function frameBand(rect) {
  return Math.min(12, Math.max(3, 0.06 * Math.min(rect.w, rect.h)));
}

// Lays out the whole tree into width × height; returns tiles, frames and grid.
export function layoutTree(scene, width, height) {
  const { store, expanded, theme } = scene;
  const items = [];
  const bands = [];
  const root = store.get(store.rootIdx);
  if (!root) return { items, bands, grid: new Map() };

  function addTile(item, rect, level) {
    const box = inset(rect, 1);
    box.w = Math.max(box.w, 0.5);
    box.h = Math.max(box.h, 0.5);
    const depth = level + 1;
    items.push({ item, rect: box, depth, color: tileColor(item, depth, theme) });
  }

  function expandedNode(item) {
    if (!item.isDir || !item.done || item.files + item.dirs <= 0 || !expanded.has(item.id)) return null;
    return store.get(nodeIdOf(item.id));
  }

  function layoutNode(node, rect, level, path, specials) {
    if (!node.loaded || node.children.length === 0) return;
    const usable = { x: rect.x + 1, y: rect.y + 1, w: Math.max(rect.w - 2, 1), h: Math.max(rect.h - 2, 1) };
    const laid = [...buildItems({ ...scene, node, path }).filter((item) => item.size > 0), ...specials];
    if (laid.length === 0) return;
    // Keyed by position: folders without a node id all share the id "d-1".
    const rects = squarify(laid.map((item, index) => ({ key: index, value: item.size })), usable);
    for (let index = 0; index < laid.length; index += 1) {
      const item = laid[index];
      const itemRect = rects.get(index);
      if (!itemRect) continue;
      const child = expandedNode(item);
      if (child) {
        const band = frameBand(itemRect);
        bands.push({ id: item.id, name: child.name, size: child.size, depth: level, rect: itemRect, band });
        layoutNode(child, inset(itemRect, band), level + 1, item.path, []);
      } else if (item.isDir) {
        addTile(item, itemRect, level);
      } else if (itemRect.w * itemRect.h >= MIN_TILE_AREA && items.length < MAX_TILES) {
        addTile(item, itemRect, level);
      }
    }
  }

  layoutNode(root, { x: 0, y: 0, w: width, h: height }, 0, store.pathOf(root), specialItems(scene, root.size));
  return { items, bands, grid: buildGrid(items) };
}

// Every tile listed in each 64-pixel cell its rectangle touches.
export function buildGrid(items) {
  const grid = new Map();
  for (const tile of items) {
    const { x, y, w, h } = tile.rect;
    const lastColumn = Math.floor((x + w) / GRID_CELL);
    const lastRow = Math.floor((y + h) / GRID_CELL);
    for (let column = Math.floor(x / GRID_CELL); column <= lastColumn; column += 1) {
      for (let row = Math.floor(y / GRID_CELL); row <= lastRow; row += 1) {
        const key = gridKey(column, row);
        const cell = grid.get(key);
        if (cell) cell.push(tile);
        else grid.set(key, [tile]);
      }
    }
  }
  return grid;
}
