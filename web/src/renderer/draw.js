// Painting of frames and tiles onto a 2D context in screen coordinates.
import { formatBytes } from '../../kit/formatBytes.js';
import { HIGHLIGHT_LINE, LABEL_COLOR, SIZE_LABEL_COLOR, frameColor, paletteOf } from './colors.js';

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

export function drawFrame(ctx, frame, box, theme) {
  const palette = paletteOf(theme);
  ctx.fillStyle = frameColor(frame.depth, theme);
  ctx.fillRect(box.x, box.y, box.w, box.h);
  ctx.lineWidth = 1;
  ctx.strokeStyle = palette.frameLine;
  ctx.strokeRect(box.x + 0.5, box.y + 0.5, box.w - 1, box.h - 1);
  if (frame.band < MIN_FRAME_LABEL_BAND || box.w <= MIN_FRAME_LABEL_WIDTH) return;
  ctx.font = FRAME_FONT;
  ctx.textBaseline = 'top';
  ctx.fillStyle = palette.frameLabel;
  const room = Math.min(box.w - 2 * frame.band - 6, MAX_FRAME_LABEL_WIDTH);
  ctx.fillText(fitText(ctx, frame.name, room), box.x + frame.band + 3, box.y + 1);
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

let screenBoxes = new Float64Array(0);

// Every tile on the canvas (with `regions`, only those near them): the same
// picture as drawItem for each (tiles never overlap), with the fill colour
// set only when it changes and one outline path. Screen boxes are worked out
// once, x, y, w, h of the i-th shown tile at 4i.
export function drawTiles(ctx, tiles, view, { width, height }, theme, regions = null) {
  if (screenBoxes.length < 4 * tiles.length) screenBoxes = new Float64Array(4 * tiles.length);
  const boxes = screenBoxes;
  const box = {};
  const shown = [];
  for (const tile of tiles) {
    toScreen(tile.rect, view, box);
    if (!isDrawn(box, width, height) || (regions !== null && !nearAny(box, regions))) continue;
    const at = 4 * shown.length;
    boxes[at] = box.x;
    boxes[at + 1] = box.y;
    boxes[at + 2] = box.w;
    boxes[at + 3] = box.h;
    shown.push(tile);
  }
  let fill = null;
  for (let i = 0; i < shown.length; i += 1) {
    if (shown[i].color !== fill) {
      fill = shown[i].color;
      ctx.fillStyle = fill;
    }
    ctx.fillRect(boxes[4 * i], boxes[4 * i + 1], boxes[4 * i + 2], boxes[4 * i + 3]);
  }
  ctx.beginPath();
  for (let i = 0; i < shown.length; i += 1) {
    ctx.rect(boxes[4 * i] + 0.5, boxes[4 * i + 1] + 0.5, boxes[4 * i + 2] - 1, boxes[4 * i + 3] - 1);
  }
  ctx.lineWidth = 1;
  ctx.strokeStyle = paletteOf(theme).tileLine;
  ctx.stroke();
  for (let i = 0; i < shown.length; i += 1) {
    if (hasLabel(boxes[4 * i + 2], boxes[4 * i + 3])) {
      drawLabel(ctx, shown[i], { x: boxes[4 * i], y: boxes[4 * i + 1], w: boxes[4 * i + 2], h: boxes[4 * i + 3] });
    }
  }
}

// The background, every frame and every tile on a canvas of the area's size;
// with `regions` (CSS-pixel rectangles the caller clips to), only the frames
// and tiles near them.
export function drawPicture(ctx, { frames, tiles, view, area, theme, regions = null }) {
  ctx.fillStyle = paletteOf(theme).background;
  ctx.fillRect(0, 0, area.width, area.height);
  for (const frame of frames) {
    const box = toScreen(frame.rect, view);
    if (!isOffCanvas(box, area.width, area.height) && (regions === null || nearAny(box, regions))) {
      drawFrame(ctx, frame, box, theme);
    }
  }
  drawTiles(ctx, tiles, view, area, theme, regions);
}
