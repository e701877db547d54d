// The treemap's picture drawn the plain way, one fill and one outline call
// per frame and tile, as a yardstick for the renderer's painted pixels.
import { paletteOf, frameColor } from '../src/renderer/colors.js';
import { drawFrameLabel, drawItem, isDrawn, isOffCanvas, toScreen } from '../src/renderer/draw.js';

// A canvas of the renderer's backing size holding the reference picture of
// its current layout and view.
export function referenceCanvas(renderer) {
  const { width, height } = renderer.area();
  const ratio = globalThis.devicePixelRatio || 1;
  const canvas = document.createElement('canvas');
  canvas.width = renderer.canvas.width;
  canvas.height = renderer.canvas.height;
  const ctx = canvas.getContext('2d');
  const { theme, view } = renderer;
  const palette = paletteOf(theme);
  ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
  ctx.fillStyle = palette.background;
  ctx.fillRect(0, 0, width, height);
  for (const frame of renderer.bands) {
    const box = toScreen(frame.rect, view);
    if (isOffCanvas(box, width, height)) continue;
    ctx.fillStyle = frameColor(frame.depth, theme);
    ctx.fillRect(box.x, box.y, box.w, box.h);
    ctx.lineWidth = 1;
    ctx.strokeStyle = palette.frameLine;
    ctx.strokeRect(box.x + 0.5, box.y + 0.5, box.w - 1, box.h - 1);
    drawFrameLabel(ctx, frame, box, theme, view.zoom);
  }
  for (const tile of renderer.items) {
    const box = toScreen(tile.rect, view);
    if (isDrawn(box, width, height)) drawItem(ctx, tile, box, theme, false);
  }
  return canvas;
}
