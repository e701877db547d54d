import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openCanvasPage } from './treemapBrowser.js';

const PAN_PAGE_ENTRY = new URL('./treemapPanPage.js', import.meta.url).pathname;

const ANTIALIASING_LEVELS = 4;

let opened;
beforeAll(async () => {
  opened = await openCanvasPage({ entry: PAN_PAGE_ENTRY, viewport: { width: 1100, height: 750 } });
  await opened.page.waitForFunction(() => window.__treemap?.items.length > 0);
});
afterAll(() => opened?.close());

// Applies the view steps (each a pan [dx, dy] or a zoom [factor, x, y]),
// then compares the canvas with a drawing made afresh for the same view:
// how often the picture was moved, the largest difference of a colour
// channel and the share of channel values that differ at all.
function movedAgainstFresh(page, steps, ratio) {
  return page.evaluate(
    ([viewSteps, pixelRatio]) => {
      const renderer = window.__treemap;
      Object.defineProperty(window, 'devicePixelRatio', { value: pixelRatio, configurable: true });
      renderer.resetView();
      renderer.invalidateLayout();
      const pixels = () => renderer.ctx.getImageData(0, 0, renderer.canvas.width, renderer.canvas.height).data;
      let moves = 0;
      const bufferCtx = renderer.bg.getContext('2d');
      const copy = bufferCtx.drawImage.bind(bufferCtx);
      bufferCtx.drawImage = (...args) => {
        moves += 1;
        copy(...args);
      };
      for (const step of viewSteps) {
        if (step.length === 2) renderer.panBy(...step);
        else renderer.zoomAt(...step);
      }
      const moved = pixels();
      renderer.invalidateLayout();
      const fresh = pixels();
      let differing = 0;
      let largest = 0;
      for (let i = 0; i < moved.length; i += 1) {
        const difference = Math.abs(moved[i] - fresh[i]);
        if (difference > 0) differing += 1;
        largest = Math.max(largest, difference);
      }
      return { moves, largest, share: differing / moved.length };
    },
    [steps, ratio],
  );
}

describe('treemap pan in Chromium', () => {
  it.each([
    [
      'at zoom 1',
      [
        [3, 2],
        [-7, 5],
        [40, -13],
        [-36, 6],
      ],
      1,
      4,
    ],
    [
      'zoomed in, new tiles and labels coming in',
      [
        [3.7, 500, 300],
        [-25, -17],
        [11, 4],
        [-130, 60],
        [0, -1],
      ],
      1,
      4,
    ],
    [
      'zoomed out',
      [
        [0.6, 100, 700],
        [9, -3],
        [-2, 0],
      ],
      1,
      2,
    ],
    [
      'by a fraction of a pixel',
      [
        [2.5, 0.5],
        [1, 1],
      ],
      1,
      1,
    ],
    [
      'at pixel ratio 2',
      [
        [1.6, 300, 200],
        [-9, 4],
        [0.5, 0],
        [3, -7],
      ],
      2,
      3,
    ],
    [
      'at pixel ratio 1.25, the canvas bottom inside a pixel',
      [
        [-9, 4],
        [4, 4],
      ],
      1.25,
      0,
    ],
  ])('moving the picture %s draws what a fresh drawing does', async (_, steps, ratio, moves) => {
    const result = await movedAgainstFresh(opened.page, steps, ratio);
    expect(opened.errors).toEqual([]);
    // Edges drawn at other sub-pixel offsets round their coverage apart by a few levels.
    expect(result.moves).toBe(moves);
    expect(result.largest).toBeLessThanOrEqual(ANTIALIASING_LEVELS);
    expect(result.share).toBeLessThan(0.005);
  });
});
