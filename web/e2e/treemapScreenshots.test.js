import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';
import { screenshotDir } from './trayBrowser.js';
import { openCanvasPage } from './treemapBrowser.js';

let opened;
afterEach(async () => {
  await opened?.close();
  opened = undefined;
});

// The canvas pixel at whole coordinates (pixel ratio 1), as [r, g, b].
function pixelAt(page, x, y) {
  return page.evaluate(
    ([px, py]) => {
      const data = document.getElementById('treemap').getContext('2d').getImageData(px, py, 1, 1).data;
      return [data[0], data[1], data[2]];
    },
    [x, y],
  );
}

// The screen rectangle of a tile and the tile picked at its centre.
function tileAndPick(page, id) {
  return page.evaluate((tileId) => {
    const renderer = window.__treemap;
    const { rect } = renderer.itemById(tileId);
    const picked = renderer.pick(rect.x + rect.w / 2, rect.y + rect.h / 2);
    return { rect, picked: picked?.item.id ?? null };
  }, id);
}

describe('treemap in Chromium', () => {
  it.each(['light', 'dark'])('draws the generated drive in the %s theme', async (theme) => {
    opened = await openCanvasPage({ query: `?theme=${theme}` });
    const { page, errors } = opened;
    await page.waitForFunction(() => window.__treemap?.items.length > 0);
    await mkdir(screenshotDir, { recursive: true });
    await page.screenshot({ path: join(screenshotDir, `treemap-${theme}.png`) });

    expect(errors).toEqual([]);
    expect(await page.evaluate(() => window.__violations)).toEqual([]);
    const { rect, picked } = await tileAndPick(page, 'd1');
    expect(picked).toBe('d1');
    // The 2 px outline, centred half a pixel inside the edge, covers this pixel whole.
    const outline = [Math.ceil(rect.x - 0.5), Math.round(rect.y + rect.h / 2)];
    expect(await pixelAt(page, ...outline)).toEqual([255, 215, 0]);
    expect(await page.evaluate(() => window.__treemap.bands.map((band) => band.id))).toEqual(['d4', 'd5']);
  });
});
