// Nested squarified layout of the cached folders: tiles, frames of expanded
// folders and the hit grid.
import { formatBytes } from '../../kit/formatBytes.js';
import { tr } from '../i18n/pageI18n.js';
import { tileColor } from './colors.js';
import { wildcardMatch } from './ruleEngine.js';
import { areasOf, squarifyAreas } from './squarify.js';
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

// A child row as an item: folder, aggregate or file.
function rowItem(row, parentId, path, rule) {
  return row.d ? folderItem(row, path, rule) : fileItem(row, parentId, path, rule);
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

const sizeOrders = new WeakMap();

// True when order lists every row with bytes once, largest first, equal
// sizes in row order: rows changed in place since it was sorted fail this.
function isSizeOrder(rows, order) {
  let sized = 0;
  for (let i = 0; i < rows.length; i += 1) if (rows[i].s > 0) sized += 1;
  if (sized !== order.length) return false;
  for (let k = 0; k < order.length; k += 1) {
    const size = rows[order[k]].s;
    if (!(size > 0)) return false;
    if (k > 0) {
      const before = rows[order[k - 1]].s;
      if (before < size || (before === size && order[k - 1] >= order[k])) return false;
    }
  }
  return true;
}

// Positions of the rows with bytes, largest first, equal sizes in row order.
// Whole sizes small enough are packed with their position into one exact
// number each, (largest - size) × span + position, and sorted natively.
function sortBySize(rows) {
  const sizes = new Float64Array(rows.length);
  let count = 0;
  let largest = 0;
  let whole = true;
  for (let i = 0; i < rows.length; i += 1) {
    const size = rows[i].s;
    if (!(size > 0)) continue;
    sizes[i] = size;
    count += 1;
    largest = Math.max(largest, size);
    whole &&= Number.isInteger(size);
  }
  const span = 2 ** Math.ceil(Math.log2(rows.length + 1));
  if (!whole || largest * span + span > Number.MAX_SAFE_INTEGER) {
    const order = [];
    for (let i = 0; i < rows.length; i += 1) if (sizes[i] > 0) order.push(i);
    return order.sort((a, b) => sizes[b] - sizes[a]);
  }
  const keys = new Float64Array(count);
  let next = 0;
  for (let i = 0; i < rows.length; i += 1) {
    if (sizes[i] > 0) {
      keys[next] = (largest - sizes[i]) * span + i;
      next += 1;
    }
  }
  keys.sort();
  const order = new Int32Array(count);
  for (let k = 0; k < count; k += 1) order[k] = keys[k] % span;
  return order;
}

// The rows' size order, sorted once per listing.
function rowsBySize(rows) {
  let order = sizeOrders.get(rows);
  if (order === undefined || !isSizeOrder(rows, order)) {
    order = sortBySize(rows);
    sizeOrders.set(rows, order);
  }
  return order;
}

// The laid-out entries of one folder in size order: shown row positions,
// then special tile i as rows.length + i. The specials come after the rows,
// so a row of equal size goes before them.
function sizeOrder(rows, shown, specials) {
  const extra = Array.from(specials.keys()).sort((a, b) => specials[b].size - specials[a].size);
  const order = new Int32Array(rows.length + extra.length);
  let count = 0;
  const append = (at) => {
    order[count] = at;
    count += 1;
  };
  let next = 0;
  for (const at of rowsBySize(rows)) {
    if (!shown[at]) continue;
    for (; next < extra.length && specials[extra[next]].size > rows[at].s; next += 1) append(rows.length + extra[next]);
    append(at);
  }
  for (; next < extra.length; next += 1) append(rows.length + extra[next]);
  return order.subarray(0, count);
}

// The sizes of the entries in `order` (rows, then special tiles).
function sizesOf(order, rows, specials) {
  const values = new Float64Array(order.length);
  for (let k = 0; k < order.length; k += 1) {
    const at = order[k];
    values[k] = at < rows.length ? rows[at].s : specials[at - rows.length].size;
  }
  return values;
}

const itemCaches = new WeakMap();

// The items built for a folder's rows and their last tiles, kept while its
// rows, its id, its path and the rule engine stay the same.
function itemCacheOf(rows, parentId, parentPath, ruleEngine) {
  let cache = itemCaches.get(rows);
  if (!cache || cache.parentId !== parentId || cache.parentPath !== parentPath || cache.ruleEngine !== ruleEngine) {
    const slots = () => new Array(rows.length);
    const ruleOf = ruleEngine.childEvaluator(parentPath);
    cache = { parentId, parentPath, ruleEngine, ruleOf, rows: slots(), items: slots(), tiles: slots() };
    itemCaches.set(rows, cache);
  }
  return cache;
}

// The item of row i: the one built before from this very row when the row
// cannot have changed since (stored rows are frozen), else a new one. The
// aggregate row is built afresh each time, as its name follows the language.
function itemOf(cache, rows, i) {
  const row = rows[i];
  if (cache.rows[i] === row) return cache.items[i];
  const path = `${cache.parentPath}\\${row.n}`;
  const item = rowItem(row, cache.parentId, path, cache.ruleOf(row.n));
  if (!item.agg && Object.isFrozen(row)) {
    cache.rows[i] = row;
    cache.items[i] = item;
  }
  return item;
}

function isAt(rect, x, y, w, h) {
  return rect.x === x && rect.y === y && rect.w === w && rect.h === h;
}

// Rows laid out: bytes above 0 and a name that passes the filter.
function shownRows(rows, passes) {
  const shown = new Uint8Array(rows.length);
  let total = 0;
  for (let i = 0; i < rows.length; i += 1) {
    const row = rows[i];
    if (row.s > 0 && passes(row.n)) {
      shown[i] = 1;
      total += row.s;
    }
  }
  return { shown, total };
}

// Lays out the whole tree into width × height; returns tiles, frames and grid.
export function layoutTree(scene, width, height) {
  const { store, expanded, theme, filterText, ruleEngine } = scene;
  const passes = nameFilter(filterText);
  const items = [];
  const bands = [];
  const root = store.get(store.rootIdx);
  if (!root) return { items, bands, grid: new Map() };

  // A tile of the item in its share (x, y, w, h) inset by 1 px: `previous`
  // (a tile of the last layout) when it is the same, else a new one.
  function addTile(item, x, y, w, h, level, previous) {
    const depth = level + 1;
    const color = tileColor(item, depth, theme);
    const left = x + 1;
    const top = y + 1;
    const width = Math.max(w - 2, 0.5);
    const height = Math.max(h - 2, 0.5);
    const same = previous?.item === item && previous.depth === depth && previous.color === color;
    const tile = same && isAt(previous.rect, left, top, width, height)
      ? previous
      : { item, rect: { x: left, y: top, w: width, h: height }, depth, color };
    items.push(tile);
    return tile;
  }

  function expandedNode(item) {
    if (!item.isDir || !item.done || item.files + item.dirs <= 0 || !expanded.has(item.id)) return null;
    return store.get(nodeIdOf(item.id));
  }

  // Lays out one item in its share out[4 at..4 at + 3]: a frame with the
  // folder inside, a tile (returned) or nothing.
  function placeItem(item, out, at, level, previous) {
    const x = out[4 * at];
    const y = out[4 * at + 1];
    const w = out[4 * at + 2];
    const h = out[4 * at + 3];
    const child = expandedNode(item);
    if (child) {
      const rect = { x, y, w, h };
      const band = frameBand(rect);
      bands.push({ id: item.id, name: child.name, size: child.size, depth: level, rect, band });
      layoutNode(child, inset(rect, band), level + 1, item.path, []);
    } else if (item.isDir || (w * h >= MIN_TILE_AREA && items.length < MAX_TILES)) {
      return addTile(item, x, y, w, h, level, previous);
    }
    return null;
  }

  function layoutNode(node, rect, level, path, specials) {
    const rows = node.children;
    if (!node.loaded || rows.length === 0) return;
    const usable = { x: rect.x + 1, y: rect.y + 1, w: Math.max(rect.w - 2, 1), h: Math.max(rect.h - 2, 1) };
    const { shown, total: rowTotal } = shownRows(rows, passes);
    let total = rowTotal;
    for (const special of specials) total += special.size;
    const order = sizeOrder(rows, shown, specials);
    if (order.length === 0 || total <= 0) return;
    const values = sizesOf(order, rows, specials);
    const out = new Float64Array(4 * order.length);
    const placed = squarifyAreas(areasOf(values, order.length, total, usable.w, usable.h), order.length, usable, out);
    // Visited in row order, then the specials; positions in size order.
    const positionOf = new Int32Array(rows.length + specials.length).fill(-1);
    for (let i = 0; i < placed; i += 1) positionOf[order[i]] = i;
    const cache = itemCacheOf(rows, folderId(node.idx), path.replace(/\\+$/, ''), ruleEngine);
    for (let i = 0; i < rows.length; i += 1) {
      if (positionOf[i] >= 0) cache.tiles[i] = placeItem(itemOf(cache, rows, i), out, positionOf[i], level, cache.tiles[i]);
    }
    specials.forEach((special, i) => {
      if (positionOf[rows.length + i] >= 0) placeItem(special, out, positionOf[rows.length + i], level);
    });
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
