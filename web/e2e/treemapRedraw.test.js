import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openCanvasPage } from './treemapBrowser.js';

const PAN_PAGE_ENTRY = new URL('./treemapPanPage.js', import.meta.url).pathname;

let opened;
beforeAll(async () => {
  opened = await openCanvasPage({ entry: PAN_PAGE_ENTRY, viewport: { width: 1100, height: 750 } });
  await opened.page.waitForFunction(() => window.__treemap?.items.length > 0);
});
afterAll(() => opened?.close());

// Draws the listing afresh in the given view and compares the canvas with
// the plain reference drawing: the largest difference of a colour channel,
// the share of channel values that differ at all, the share that differ by
// more than `near` levels, and the mean difference (a shift of the whole
// picture).
function paintedAgainstReference(page, { deepChain, zoom, ratio, theme }, near) {
  return page.evaluate(
    ([chain, [factor, x, y], pixelRatio, colors, levels]) => {
      const renderer = window.__treemap;
      Object.defineProperty(window, 'devicePixelRatio', { value: pixelRatio, configurable: true });
      if (chain) window.__showDeepChain();
      renderer.setTheme(colors);
      renderer.resetView();
      renderer.zoomAt(factor, x, y);
      renderer.invalidateLayout();
      const { width, height } = renderer.canvas;
      const painted = renderer.ctx.getImageData(0, 0, width, height).data;
      const reference = window.__referenceCanvas(renderer).getContext('2d').getImageData(0, 0, width, height).data;
      let differing = 0;
      let far = 0;
      let largest = 0;
      let sum = 0;
      for (let i = 0; i < painted.length; i += 1) {
        const difference = painted[i] - reference[i];
        const size = Math.abs(difference);
        if (size > 0) differing += 1;
        if (size > levels) far += 1;
        largest = Math.max(largest, size);
        sum += difference;
      }
      return { largest, share: differing / painted.length, farShare: far / painted.length, mean: sum / painted.length };
    },
    [deepChain, zoom, ratio, theme, near],
  );
}

// Edges inside a pixel blend by the share covered in both drawings; the plain
// drawing rounds coverage to its own steps and, for outlines of tiles below
// about 3 px, takes its own shortcuts: a few channel values there differ by
// more than a few levels. Where every tile is larger, no value does.
const NEAR_LEVELS = 4;

describe('treemap full redraw in Chromium', () => {
  it.each([
    ['the wide root at zoom 1', { zoom: [1, 0, 0] }, 255],
    ['the wide root zoomed in', { zoom: [3.7, 500, 300] }, NEAR_LEVELS],
    ['the wide root zoomed out', { zoom: [0.6, 100, 700] }, 255],
    ['the wide root at pixel ratio 2', { zoom: [1.6, 300, 200], ratio: 2 }, NEAR_LEVELS],
    ['the wide root in the light theme', { zoom: [1.1, 550, 375], theme: 'light' }, 255],
    ['20 expanded levels', { zoom: [1, 0, 0], deepChain: true }, 255],
  ])('paints %s as one fill and outline call per frame and tile draws it', async (_, view, largest) => {
    const { zoom, ratio = 1, theme = 'dark', deepChain = false } = view;
    const result = await paintedAgainstReference(opened.page, { deepChain, zoom, ratio, theme }, NEAR_LEVELS);
    expect(opened.errors).toEqual([]);
    expect(result.largest).toBeLessThanOrEqual(largest);
    expect(result.share).toBeLessThan(0.35);
    expect(result.farShare).toBeLessThan(0.015);
    expect(Math.abs(result.mean)).toBeLessThan(0.5);
  });
});
