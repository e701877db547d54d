// Nested squarified layout of the cached folders: tiles, frames of expanded
// folders and the hit grid.
import { tileColor } from './colors.js';
import { itemCacheOf, specialItems } from './items.js';
import { nameMatch } from '../rules/ruleEngine.js';
import { Scratch } from './scratch.js';
import { areasOf, squarifyAreas } from './squarify.js';
import { TileSet } from './tileSet.js';
import { folderId, nodeIdOf, trimTrailing } from '../data/treeStore.js';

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

// Name test of the filter: wildcards match the whole name (any "\\" in it
// included), plain text any part.
function nameFilter(filterText) {
  if (filterText === '') return () => true;
  if (filterText.includes('*') || filterText.includes('?')) return (name) => nameMatch(filterText, name);
  const needle = filterText.toLowerCase();
  return (name) => name.toLowerCase().includes(needle);
}

export function inset(rect, by) {
  return { x: rect.x + by, y: rect.y + by, w: rect.w - 2 * by, h: rect.h - 2 * by };
}

// The least room inside a frame's band that its contents are laid out in: a
// 1 px margin on each side and 1 px for the contents.
const MIN_FRAME_INSIDE = 3;

function frameBand(rect) {
  return Math.min(12, Math.max(3, 0.06 * Math.min(rect.w, rect.h)));
}

const sizeOrders = new WeakMap();
const sortScratch = new Scratch();
// Per nesting level: a folder's arrays are in use while the open folders
// inside it are laid out.
const levelScratch = [];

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
  const sizes = sortScratch.get('sizes', Float64Array, rows.length);
  let count = 0;
  let largest = 0;
  let whole = true;
  for (let i = 0; i < rows.length; i += 1) {
    const size = rows[i].s;
    sizes[i] = size > 0 ? size : 0;
    if (!(size > 0)) continue;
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
  const keys = sortScratch.get('keys', Float64Array, count);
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
function sizeOrder(rows, shown, specials, scratch) {
  const extra = Array.from(specials.keys()).sort((a, b) => specials[b].size - specials[a].size);
  const order = scratch.get('order', Int32Array, rows.length + extra.length);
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
function sizesOf(order, rows, specials, scratch) {
  const values = scratch.get('values', Float64Array, order.length);
  for (let k = 0; k < order.length; k += 1) {
    const at = order[k];
    values[k] = at < rows.length ? rows[at].s : specials[at - rows.length].size;
  }
  return values;
}

// Rows laid out: bytes above 0 and a name that passes the filter.
function shownRows(rows, passes, scratch) {
  const shown = scratch.get('shown', Uint8Array, rows.length);
  let total = 0;
  for (let i = 0; i < rows.length; i += 1) {
    const row = rows[i];
    shown[i] = row.s > 0 && passes(row.n) ? 1 : 0;
    if (shown[i]) total += row.s;
  }
  return { shown, total };
}

// Lays out the whole tree into width × height; returns tiles (a TileSet,
// `spare` emptied and filled again when it has room), frames and grid.
export function layoutTree(scene, width, height, spare = null) {
  const { store, expanded, theme, filterText, ruleEngine } = scene;
  const passes = nameFilter(filterText);
  const bands = [];
  const root = store.get(store.rootIdx);
  const tiles = TileSet.reusing(spare, root ? root.children.length + 2 : 0);
  if (!root) return { tiles, bands, grid: new Map() };

  function expandedNode(item) {
    if (!item.isDir || !item.done || item.files + item.dirs <= 0 || !expanded.has(item.id)) return null;
    return store.get(nodeIdOf(item.id));
  }

  // An open folder's frame in its share out[4 at..4 at + 3] with the folder
  // laid out inside, when its band leaves room for that; false when the item
  // is not an open folder.
  function placeFrame(item, out, at, level) {
    const child = expandedNode(item);
    if (!child) return false;
    const rect = { x: out[4 * at], y: out[4 * at + 1], w: out[4 * at + 2], h: out[4 * at + 3] };
    const band = frameBand(rect);
    bands.push({ id: item.id, name: child.name, size: child.size, depth: level, rect, band });
    const inside = inset(rect, band);
    if (inside.w >= MIN_FRAME_INSIDE && inside.h >= MIN_FRAME_INSIDE)
      layoutNode(child, inside, level + 1, item.path, []);
    return true;
  }

  // True when a file's share out[4 at..4 at + 3] gets a tile.
  function hasRoom(out, at) {
    return out[4 * at + 2] * out[4 * at + 3] >= MIN_TILE_AREA && tiles.count < MAX_TILES;
  }

  // A tile in the share out[4 at..4 at + 3] inset by 1 px; `sourceAt` and
  // `rowAt` tell its item (see TileSet.add).
  function addTile(out, at, level, color, sourceAt, rowAt) {
    const w = Math.max(out[4 * at + 2] - 2, 0.5);
    const h = Math.max(out[4 * at + 3] - 2, 0.5);
    tiles.add(out[4 * at] + 1, out[4 * at + 1] + 1, w, h, level + 1, color, sourceAt, rowAt);
  }

  // Row i of a folder (item cache `cache`, source `sourceAt` of the tiles)
  // in its share: an open folder's frame, else a tile (always for a folder,
  // for a file when it has room).
  function placeRow(cache, sourceAt, i, out, at, level) {
    const placed = cache.rows[i].d ? !placeFrame(cache.itemOf(i), out, at, level) : hasRoom(out, at);
    if (placed) addTile(out, at, level, cache.colorOf(i, level + 1, theme), sourceAt, i);
  }

  function placeSpecial(item, out, at, level) {
    if (hasRoom(out, at)) addTile(out, at, level, tileColor(item, level + 1, theme), tiles.addSource(item), -1);
  }

  function layoutNode(node, rect, level, path, specials) {
    const rows = node.children;
    if (!node.loaded || rows.length === 0) return;
    const usable = { x: rect.x + 1, y: rect.y + 1, w: Math.max(rect.w - 2, 1), h: Math.max(rect.h - 2, 1) };
    levelScratch[level] ??= new Scratch();
    const scratch = levelScratch[level];
    const { shown, total: rowTotal } = shownRows(rows, passes, scratch);
    let total = rowTotal;
    for (const special of specials) total += special.size;
    const order = sizeOrder(rows, shown, specials, scratch);
    if (order.length === 0 || total <= 0) return;
    const values = sizesOf(order, rows, specials, scratch);
    const out = scratch.get('out', Float64Array, 4 * order.length);
    const areas = areasOf(
      values,
      order.length,
      total,
      usable.w,
      usable.h,
      scratch.get('areas', Float64Array, order.length),
    );
    const placed = squarifyAreas(areas, order.length, usable, out);
    // Visited in row order, then the specials; positions in size order.
    const positionOf = scratch.get('positionOf', Int32Array, rows.length + specials.length).fill(-1);
    for (let i = 0; i < placed; i += 1) positionOf[order[i]] = i;
    const { separator } = store;
    const cache = itemCacheOf(rows, folderId(node.idx), trimTrailing(path, separator), separator, ruleEngine);
    const sourceAt = tiles.addSource(cache);
    for (let i = 0; i < rows.length; i += 1) {
      if (positionOf[i] < 0) continue;
      cache.take(rows, i);
      placeRow(cache, sourceAt, i, out, positionOf[i], level);
    }
    for (let i = 0; i < specials.length; i += 1) {
      if (positionOf[rows.length + i] >= 0) placeSpecial(specials[i], out, positionOf[rows.length + i], level);
    }
  }

  layoutNode(root, { x: 0, y: 0, w: width, h: height }, 0, store.pathOf(root), specialItems(scene, root.size));
  return { tiles, bands, grid: buildGrid(tiles) };
}

// The index of every tile listed in each 64-pixel cell its rectangle touches.
export function buildGrid(tiles) {
  const grid = new Map();
  for (let k = 0; k < tiles.count; k += 1) {
    const x = tiles.x[k];
    const y = tiles.y[k];
    const lastColumn = Math.floor((x + tiles.w[k]) / GRID_CELL);
    const lastRow = Math.floor((y + tiles.h[k]) / GRID_CELL);
    for (let column = Math.floor(x / GRID_CELL); column <= lastColumn; column += 1) {
      for (let row = Math.floor(y / GRID_CELL); row <= lastRow; row += 1) {
        const key = gridKey(column, row);
        const cell = grid.get(key);
        if (cell) cell.push(k);
        else grid.set(key, [k]);
      }
    }
  }
  return grid;
}
