// The main window's canvas treemap: holds the cached folders, lays them out,
// draws them and answers hit tests, zoom and pan.
import { paletteOf } from './colors.js';
import { drawItem, drawPicture, isDrawn, toScreen } from './draw.js';
import { GRID_CELL, contains, gridKey, inset, layoutTree } from './layout.js';
import { RuleEngine } from '../rules/ruleEngine.js';
import { TileSet } from './tileSet.js';
import { TreeStore, nodeIdOf } from '../data/treeStore.js';

const REDRAW_INTERVAL_MS = 500;
const MIN_ZOOM = 0.05;
const MAX_ZOOM = 20;
// How far from a whole device pixel a pan may be and still move the picture.
const SHIFT_TOLERANCE = 1e-6;

function now() {
  return performance.now();
}

// The move of a drawn picture, in whole device pixels, that shows it in the
// current view; none when only a new drawing will do (other zoom or pixel
// ratio, a canvas edge inside a pixel, a fractional or too large move).
function pictureShift(drawn, view, canvas, area) {
  const { ratio } = view;
  if (drawn.zoom !== view.zoom || drawn.ratio !== ratio) return null;
  if (area.width * ratio !== canvas.width || area.height * ratio !== canvas.height) return null;
  const x = (view.panX - drawn.panX) * ratio;
  const y = (view.panY - drawn.panY) * ratio;
  const shift = { x: Math.round(x), y: Math.round(y) };
  if (Math.abs(x - shift.x) > SHIFT_TOLERANCE || Math.abs(y - shift.y) > SHIFT_TOLERANCE) return null;
  if (Math.abs(shift.x) >= canvas.width || Math.abs(shift.y) >= canvas.height) return null;
  return shift;
}

// The device-pixel strips a picture moved by `shift` leaves uncovered.
function uncoveredStrips(shift, width, height) {
  const strips = [];
  if (shift.x !== 0) strips.push({ x: shift.x > 0 ? 0 : width + shift.x, y: 0, w: Math.abs(shift.x), h: height });
  if (shift.y !== 0) strips.push({ x: 0, y: shift.y > 0 ? 0 : height + shift.y, w: width, h: Math.abs(shift.y) });
  return strips;
}

// A second canvas of the buffer's size, kept with it: drawing a canvas onto
// itself is slow, so a move goes through this one.
const spares = new WeakMap();

function spareOf(canvas) {
  let spare = spares.get(canvas);
  if (!spare) {
    spare = canvas.ownerDocument.createElement('canvas');
    spare.width = canvas.width;
    spare.height = canvas.height;
    spares.set(canvas, spare);
  }
  return spare;
}

// Moves the canvas's picture by `shift` device pixels and draws, clipped to
// the uncovered strips, what lies there.
function drawUncovered(ctx, canvas, shift, picture) {
  const strips = uncoveredStrips(shift, canvas.width, canvas.height);
  const spare = spareOf(canvas);
  spare.getContext('2d').drawImage(canvas, 0, 0);
  ctx.save();
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.drawImage(spare, shift.x, shift.y);
  ctx.beginPath();
  for (const { x, y, w, h } of strips) ctx.rect(x, y, w, h);
  ctx.clip();
  ctx.setTransform(picture.ratio, 0, 0, picture.ratio, 0, 0);
  drawPicture(ctx, { ...picture, regions: strips });
  ctx.restore();
}

export class TreemapRenderer {
  constructor(canvas) {
    this.store = new TreeStore();
    this.theme = 'dark';
    this.lastExpandedId = null;
    this.expanded = new Set();
    this.expandOrder = [];
    this.filterText = '';
    this.ruleEngine = new RuleEngine();
    this.canvas = canvas;
    this.ctx = canvas.getContext('2d');
    this.tiles = new TileSet();
    this.bands = [];
    this.hoverBandId = null;
    this.showFreeSpace = false;
    this.showUnscanned = false;
    this.driveFree = 0;
    this.driveUsed = 0;
    this.grid = new Map();
    this.layoutDirty = true;
    this.timer = null;
    this.lastRender = 0;
    this.bg = null;
    this.view = { zoom: 1, panX: 0, panY: 0 };
    this.hoverId = null;
    this.selectedId = null;
  }

  setTheme(theme) {
    if (theme === this.theme) return;
    this.theme = theme;
    this.changeLayout(true);
  }

  setDriveInfo(used, free) {
    if (used === this.driveUsed && free === this.driveFree) return;
    this.driveUsed = used;
    this.driveFree = free;
    this.changeLayout(false);
  }

  resetView() {
    const { zoom, panX, panY } = this.view;
    if (zoom === 1 && panX === 0 && panY === 0) return;
    this.view = { zoom: 1, panX: 0, panY: 0 };
    this.schedule(true);
  }

  // Zooms about a canvas point, which keeps the world point under it.
  zoomAt(factor, x, y) {
    const { zoom, panX, panY } = this.view;
    const next = Math.min(Math.max(zoom * factor, MIN_ZOOM), MAX_ZOOM);
    const ratio = next / zoom;
    this.view = { zoom: next, panX: x - (x - panX) * ratio, panY: y - (y - panY) * ratio };
    this.schedule(true);
  }

  panBy(dx, dy) {
    this.view.panX += dx;
    this.view.panY += dy;
    this.schedule(true);
  }

  resetExpansion() {
    this.clearExpansion();
    this.bands = [];
    this.changeLayout(true);
  }

  // Opens a folder as a frame; folders off its chain from the root close.
  expandDir(id) {
    if (this.expanded.has(id)) return;
    const idx = nodeIdOf(id);
    if (this.store.get(idx)) {
      for (const open of [...this.expanded]) {
        const openIdx = nodeIdOf(open);
        if (!this.store.isAncestorOrSelf(openIdx, idx) && !this.store.isAncestorOrSelf(idx, openIdx)) {
          this.expanded.delete(open);
        }
      }
    }
    this.expanded.add(id);
    this.expandOrder = this.expandOrder.filter((open) => this.expanded.has(open));
    if (!this.expandOrder.includes(id)) this.expandOrder.push(id);
    this.lastExpandedId = id;
    this.keepRootAndExpanded();
    this.changeLayout(true);
  }

  // Closes a folder and every expanded folder inside it.
  collapseDir(id) {
    if (!this.expanded.has(id)) return;
    const idx = nodeIdOf(id);
    for (const open of [...this.expanded]) {
      if (open === id || this.store.isAncestorOrSelf(idx, nodeIdOf(open))) this.expanded.delete(open);
    }
    this.expandOrder = this.expandOrder.filter((open) => this.expanded.has(open));
    this.lastExpandedId = this.expandOrder.at(-1) ?? null;
    this.keepRootAndExpanded();
    this.changeLayout(true);
  }

  collapseAll() {
    if (this.expanded.size === 0) return;
    this.clearExpansion();
    this.changeLayout(true);
  }

  clearExpansion() {
    this.expanded.clear();
    this.expandOrder = [];
    this.lastExpandedId = null;
    this.keepRootAndExpanded();
  }

  keepRootAndExpanded() {
    const { keepIdx, rootIdx } = this.store;
    keepIdx.clear();
    if (rootIdx !== null) keepIdx.add(rootIdx);
    for (const open of this.expanded) keepIdx.add(nodeIdOf(open));
  }

  setUserRules(rules) {
    this.ruleEngine = new RuleEngine(rules);
    this.changeLayout(false);
  }

  setFilter(text) {
    const trimmed = String(text ?? '').trim();
    if (trimmed === this.filterText) return;
    this.filterText = trimmed;
    this.changeLayout(false);
  }

  dataChanged() {
    this.changeLayout(false);
  }

  invalidateLayout() {
    this.bg = null;
    this.changeLayout(true);
  }

  changeLayout(immediate) {
    this.layoutDirty = true;
    this.schedule(immediate);
  }

  // Interaction draws at once; data changes draw at most every 500 ms.
  schedule(immediate) {
    if (immediate) {
      clearTimeout(this.timer);
      this.timer = null;
      this.render();
      return;
    }
    if (this.timer !== null) return;
    const wait = Math.max(0, REDRAW_INTERVAL_MS - (now() - this.lastRender));
    this.timer = setTimeout(() => {
      this.timer = null;
      this.render();
    }, wait);
  }

  // The canvas parent's size in CSS pixels, 1 × 1 at least.
  area() {
    const parent = this.canvas.parentElement;
    return { width: Math.max(parent?.clientWidth ?? 0, 1), height: Math.max(parent?.clientHeight ?? 0, 1) };
  }

  layout() {
    this.bg = null;
    const { width, height } = this.area();
    const { tiles, bands, grid } = layoutTree(this, width, height, this.tiles);
    this.tiles = tiles;
    this.bands = bands;
    this.grid = grid;
  }

  render() {
    if (this.layoutDirty) {
      this.layout();
      this.layoutDirty = false;
    }
    this.lastRender = now();
    const area = this.area();
    const ratio = globalThis.devicePixelRatio || 1;
    const backingWidth = Math.round(area.width * ratio);
    const backingHeight = Math.round(area.height * ratio);
    const { canvas, ctx } = this;
    if (canvas.width !== backingWidth || canvas.height !== backingHeight) {
      canvas.width = backingWidth;
      canvas.height = backingHeight;
    }
    canvas.style.width = `${area.width}px`;
    canvas.style.height = `${area.height}px`;
    ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
    ctx.fillStyle = paletteOf(this.theme).background;
    ctx.fillRect(0, 0, area.width, area.height);
    const buffer = this.buffer(backingWidth, backingHeight, ratio, area);
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.drawImage(buffer, 0, 0);
    ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
    this.drawHighlighted(area);
  }

  // The off-screen picture of frames and tiles, drawn again only when the
  // layout, the view or the canvas size changed since it was drawn; after a
  // pan by whole device pixels the picture is moved and only the strips it
  // uncovered are drawn.
  buffer(width, height, ratio, area) {
    if (!this.bg || this.bg.width !== width || this.bg.height !== height) {
      this.bg = this.canvas.ownerDocument.createElement('canvas');
      this.bg.width = width;
      this.bg.height = height;
    }
    const drawn = this.bg.drawnView;
    const view = { ...this.view, ratio };
    if (
      drawn &&
      drawn.zoom === view.zoom &&
      drawn.panX === view.panX &&
      drawn.panY === view.panY &&
      drawn.ratio === ratio
    ) {
      return this.bg;
    }
    const bufferCtx = this.bg.getContext('2d');
    const shift = drawn ? pictureShift(drawn, view, this.bg, area) : null;
    const picture = { frames: this.bands, tiles: this.tiles, view: this.view, area, theme: this.theme, ratio };
    if (shift) {
      drawUncovered(bufferCtx, this.bg, shift, picture);
    } else {
      bufferCtx.setTransform(ratio, 0, 0, ratio, 0, 0);
      drawPicture(bufferCtx, picture);
    }
    this.bg.drawnView = view;
    return this.bg;
  }

  // Hovered and selected tiles, drawn over the copied buffer.
  drawHighlighted({ width, height }) {
    if (this.hoverId === null && this.selectedId === null) return;
    const { tiles } = this;
    for (let k = 0; k < tiles.count; k += 1) {
      if (!tiles.hasId(k, this.hoverId) && !tiles.hasId(k, this.selectedId)) continue;
      const tile = tiles.tile(k);
      const box = toScreen(tile.rect, this.view);
      if (isDrawn(box, width, height)) drawItem(this.ctx, tile, box, this.theme, true);
    }
  }

  toWorld(x, y) {
    const { zoom, panX, panY } = this.view;
    return { x: (x - panX) / zoom, y: (y - panY) / zoom };
  }

  // The innermost frame whose ring holds the canvas point.
  bandAt(x, y) {
    const point = this.toWorld(x, y);
    for (let i = this.bands.length - 1; i >= 0; i -= 1) {
      const frame = this.bands[i];
      if (contains(frame.rect, point.x, point.y) && !contains(inset(frame.rect, frame.band), point.x, point.y)) {
        return frame;
      }
    }
    return null;
  }

  // The deepest tile under the canvas point.
  pick(x, y) {
    const point = this.toWorld(x, y);
    const cell = this.grid.get(gridKey(Math.floor(point.x / GRID_CELL), Math.floor(point.y / GRID_CELL)));
    const { tiles } = this;
    let best = -1;
    for (const k of cell ?? []) {
      if (tiles.contains(k, point.x, point.y) && (best < 0 || tiles.depth[k] > tiles.depth[best])) best = k;
    }
    return best < 0 ? null : tiles.tile(best);
  }

  itemById(id) {
    const { tiles } = this;
    for (let k = 0; k < tiles.count; k += 1) if (tiles.hasId(k, id)) return tiles.tile(k);
    return null;
  }

  // The laid-out tiles as objects ({ item, rect, depth, color }), built on
  // first use; set, they take the place of the layout's tiles.
  get items() {
    return this.tiles.all();
  }

  set items(tiles) {
    this.tiles = TileSet.of(tiles);
  }
}
