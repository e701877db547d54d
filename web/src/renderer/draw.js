// Painting of frames and tiles onto a 2D context in screen coordinates.
import { formatBytes } from '../../kit/index.js';
import { HIGHLIGHT_LINE, LABEL_COLOR, SIZE_LABEL_COLOR, frameColor, paletteOf } from './colors.js';
import { fillPixels, paintBoxes, parseColor } from './boxPixels.js';

const FONT_FAMILY = '"Segoe UI","Microsoft YaHei",sans-serif';
const TILE_FONT = `11px ${FONT_FAMILY}`;
const FRAME_FONT = `9px ${FONT_FAMILY}`;
const ELLIPSIS = '…';
const MIN_LABEL_WIDTH = 42;
const MIN_LABEL_HEIGHT = 13;
const MIN_SIZE_LABEL_WIDTH = 90;
const MIN_FRAME_LABEL_BAND = 10;
const MIN_FRAME_LABEL_WIDTH = 70;
const MAX_FRAME_LABEL_WIDTH = 220;

// The rectangle on screen through the view, written into `box` when given.
export function toScreen(rect, view, box = {}) {
  box.x = rect.x * view.zoom + view.panX;
  box.y = rect.y * view.zoom + view.panY;
  box.w = rect.w * view.zoom;
  box.h = rect.h * view.zoom;
  return box;
}

export function isOffCanvas(box, width, height) {
  return box.x + box.w < 0 || box.y + box.h < 0 || box.x > width || box.y > height;
}

// Drawn tiles are at least 1 px wide and high and not wholly off the canvas.
export function isDrawn(box, width, height) {
  return box.w >= 1 && box.h >= 1 && !isOffCanvas(box, width, height);
}

// The text as is when it fits, else its longest start (one character at
// least) that fits with "…" appended.
export function fitText(ctx, text, maxWidth) {
  if (ctx.measureText(text).width <= maxWidth) return text;
  const chars = Array.from(text);
  let low = 1;
  let high = chars.length - 1;
  while (low < high) {
    const mid = Math.ceil((low + high) / 2);
    if (ctx.measureText(chars.slice(0, mid).join('') + ELLIPSIS).width <= maxWidth) low = mid;
    else high = mid - 1;
  }
  return chars.slice(0, low).join('') + ELLIPSIS;
}

// A frame's name in its band, when the band and the frame are wide enough;
// `zoom` is the view's. The name is clipped to the frame's ring, where it
// lies under whatever the frame holds, as drawn before the frame's contents.
export function drawFrameLabel(ctx, frame, box, theme, zoom) {
  if (frame.band < MIN_FRAME_LABEL_BAND || box.w <= MIN_FRAME_LABEL_WIDTH) return;
  ctx.save();
  ctx.beginPath();
  ctx.rect(box.x, box.y, box.w, box.h);
  const ring = frame.band * zoom;
  if (box.w > 2 * ring && box.h > 2 * ring) ctx.rect(box.x + ring, box.y + ring, box.w - 2 * ring, box.h - 2 * ring);
  ctx.clip('evenodd');
  ctx.font = FRAME_FONT;
  ctx.textBaseline = 'top';
  ctx.fillStyle = paletteOf(theme).frameLabel;
  const room = Math.min(box.w - 2 * frame.band - 6, MAX_FRAME_LABEL_WIDTH);
  ctx.fillText(fitText(ctx, frame.name, room), box.x + frame.band + 3, box.y + 1);
  ctx.restore();
}

function hasLabel(width, height) {
  return width >= MIN_LABEL_WIDTH && height >= MIN_LABEL_HEIGHT;
}

function drawLabel(ctx, tile, box) {
  ctx.save();
  ctx.beginPath();
  ctx.rect(box.x, box.y, box.w, box.h);
  ctx.clip();
  ctx.font = TILE_FONT;
  ctx.textBaseline = 'top';
  ctx.fillStyle = LABEL_COLOR;
  ctx.fillText(fitText(ctx, tile.item.name, box.w - 6), box.x + 3, box.y + 3);
  if (box.w > MIN_SIZE_LABEL_WIDTH) {
    ctx.fillStyle = SIZE_LABEL_COLOR;
    ctx.fillText(formatBytes(tile.item.size), box.x + 3, box.y + 16);
  }
  ctx.restore();
}

// One tile; a highlighted one gets a 2 px gold outline.
export function drawItem(ctx, tile, box, theme, highlighted) {
  ctx.fillStyle = tile.color;
  ctx.fillRect(box.x, box.y, box.w, box.h);
  ctx.lineWidth = highlighted ? 2 : 1;
  ctx.strokeStyle = highlighted ? HIGHLIGHT_LINE : paletteOf(theme).tileLine;
  ctx.strokeRect(box.x + 0.5, box.y + 0.5, box.w - 1, box.h - 1);
  if (hasLabel(box.w, box.h)) drawLabel(ctx, tile, box);
}

// True when the box comes within a pixel of one of the regions.
function nearAny(box, regions) {
  for (const { x, y, w, h } of regions) {
    if (box.x < x + w + 1 && box.x + box.w > x - 1 && box.y < y + h + 1 && box.y + box.h > y - 1) return true;
  }
  return false;
}

const channelsOfColor = new Map();

function channelsOf(color) {
  let channels = channelsOfColor.get(color);
  if (channels === undefined) {
    channels = parseColor(color);
    channelsOfColor.set(color, channels);
  }
  return channels;
}

// Boxes in device pixels with their fills: x, y, w, h of the i-th at 4i and
// its [r, g, b] at 3i; grown as needed and reused.
class DeviceBoxes {
  constructor() {
    this.boxes = new Float64Array(0);
    this.fills = new Uint8Array(0);
    this.count = 0;
  }

  reset(capacity) {
    if (this.boxes.length < 4 * capacity) {
      this.boxes = new Float64Array(4 * capacity);
      this.fills = new Uint8Array(3 * capacity);
    }
    this.count = 0;
  }

  // A screen box (CSS pixels) at `ratio` device pixels per CSS pixel.
  add(box, ratio, color) {
    const at = 4 * this.count;
    this.boxes[at] = box.x * ratio;
    this.boxes[at + 1] = box.y * ratio;
    this.boxes[at + 2] = box.w * ratio;
    this.boxes[at + 3] = box.h * ratio;
    const [r, g, b] = channelsOf(color);
    this.fills[3 * this.count] = r;
    this.fills[3 * this.count + 1] = g;
    this.fills[3 * this.count + 2] = b;
    this.count += 1;
  }

  paint(image, line, lineWidth, clip) {
    paintBoxes(image, this.boxes, this.fills, this.count, channelsOf(line), lineWidth, clip);
  }
}

const frameBoxes = new DeviceBoxes();
const tileBoxes = new DeviceBoxes();

// The frames and tiles (a TileSet) on the canvas (with `regions`, only those
// near them) into frameBoxes and tileBoxes; returns the labels to draw on
// top, each as a function drawing it.
function collectShown({ frames, tiles, view, area, theme, ratio }, regions) {
  const { width, height } = area;
  const near = (box) => regions === null || nearAny(box, regions);
  const labels = [];
  frameBoxes.reset(frames.length);
  for (const frame of frames) {
    const box = toScreen(frame.rect, view);
    if (isOffCanvas(box, width, height) || !near(box)) continue;
    frameBoxes.add(box, ratio, frameColor(frame.depth, theme));
    labels.push((ctx) => drawFrameLabel(ctx, frame, box, theme, view.zoom));
  }
  tileBoxes.reset(tiles.count);
  const rect = {};
  const box = {};
  for (let k = 0; k < tiles.count; k += 1) {
    toScreen(tiles.rectOf(k, rect), view, box);
    if (!isDrawn(box, width, height) || !near(box)) continue;
    tileBoxes.add(box, ratio, tiles.color(k));
    if (hasLabel(box.w, box.h)) {
      const tile = tiles.tile(k);
      const labelBox = { ...box };
      labels.push((ctx) => drawLabel(ctx, tile, labelBox));
    }
  }
  return labels;
}

let pixels = null;

// Pixels of the given size, reused while it stays: every drawing paints the
// pixels it puts before it puts them.
function pixelsOf(ctx, width, height) {
  if (!pixels || pixels.width !== width || pixels.height !== height) pixels = ctx.createImageData(width, height);
  return pixels;
}

// The background, every frame and every tile on a canvas of the area's size
// at `ratio` device pixels per CSS pixel. Fills and outlines are painted into
// the canvas's pixels, labels drawn on top. With `regions` (device-pixel
// rectangles the caller clips its drawing to), only those pixels are painted
// and only the labels of frames and tiles near them drawn.
export function drawPicture(ctx, picture) {
  const { area, theme, ratio, regions = null } = picture;
  const width = Math.round(area.width * ratio);
  const height = Math.round(area.height * ratio);
  const palette = paletteOf(theme);
  const cssRegions =
    regions && regions.map(({ x, y, w, h }) => ({ x: x / ratio, y: y / ratio, w: w / ratio, h: h / ratio }));
  const labels = collectShown(picture, cssRegions);
  const image = pixelsOf(ctx, width, height);
  for (const { x, y, w, h } of regions ?? [{ x: 0, y: 0, w: width, h: height }]) {
    const clip = { left: x, top: y, right: x + w, bottom: y + h };
    fillPixels(image, channelsOf(palette.background), clip);
    frameBoxes.paint(image, palette.frameLine, ratio, clip);
    tileBoxes.paint(image, palette.tileLine, ratio, clip);
    ctx.putImageData(image, 0, 0, x, y, w, h);
  }
  for (const draw of labels) draw(ctx);
}
