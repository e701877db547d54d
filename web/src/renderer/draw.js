// Painting of frames and tiles onto a 2D context in screen coordinates.
import { formatBytes } from '../../kit/formatBytes.js';
import { HIGHLIGHT_LINE, LABEL_COLOR, SIZE_LABEL_COLOR, frameColor, paletteOf } from './colors.js';

const FONT_FAMILY = '"Segoe UI","Microsoft YaHei",sans-serif';
export const TILE_FONT = `11px ${FONT_FAMILY}`;
export const FRAME_FONT = `9px ${FONT_FAMILY}`;
const ELLIPSIS = '…';
const MIN_LABEL_WIDTH = 42;
const MIN_LABEL_HEIGHT = 13;
const MIN_SIZE_LABEL_WIDTH = 90;
const MIN_FRAME_LABEL_BAND = 10;
const MIN_FRAME_LABEL_WIDTH = 70;
const MAX_FRAME_LABEL_WIDTH = 220;

export function toScreen(rect, view) {
  return { x: rect.x * view.zoom + view.panX, y: rect.y * view.zoom + view.panY, w: rect.w * view.zoom, h: rect.h * view.zoom };
}

export function isOffCanvas(box, width, height) {
  return box.x + box.w < 0 || box.y + box.h < 0 || box.x > width || box.y > height;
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
  return chars.slice(0, Math.max(low, 1)).join('') + ELLIPSIS;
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

function hasLabel(box) {
  return box.w >= MIN_LABEL_WIDTH && box.h >= MIN_LABEL_HEIGHT;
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
  if (hasLabel(box)) drawLabel(ctx, tile, box);
}

// Many tiles at once: the same picture as drawing each with drawItem (tiles
// never overlap), with one outline path and the fill colour set only when it
// changes.
export function drawTiles(ctx, entries, theme) {
  let fill = null;
  for (const { tile, box } of entries) {
    if (tile.color !== fill) {
      fill = tile.color;
      ctx.fillStyle = fill;
    }
    ctx.fillRect(box.x, box.y, box.w, box.h);
  }
  ctx.beginPath();
  for (const { box } of entries) ctx.rect(box.x + 0.5, box.y + 0.5, box.w - 1, box.h - 1);
  ctx.lineWidth = 1;
  ctx.strokeStyle = paletteOf(theme).tileLine;
  ctx.stroke();
  for (const { tile, box } of entries) {
    if (hasLabel(box)) drawLabel(ctx, tile, box);
  }
}
