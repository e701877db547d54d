import { afterEach, describe, expect, it } from 'vitest';
import { frameColor, tileColor } from '../../src/renderer/colors.js';
import { drawFrameLabel, drawItem, fitText } from '../../src/renderer/draw.js';
import { fakeContext, paintedColors } from '../helpers/canvas.js';
import { childrenPage, fileRow, folderRow } from '../helpers/listings.js';
import { rendererWith } from '../helpers/treemap.js';

function opsOf(ctx, name) {
  return ctx.ops.filter((op) => op.op === name);
}

function labelTile(w, h, name = 'report.pdf', size = 1536, color = 'rgb(1,2,3)') {
  return { item: { id: 'd0:f:x', name, size }, rect: { x: 0, y: 0, w, h }, depth: 1, color };
}

describe('fitText', () => {
  // The fake context measures 6 px per character.
  it.each([
    ['abcdef', 36, 'abcdef'],
    ['abcdef', 35, 'abcd…'],
    ['abcdef', 1, 'a…'],
    ['😀😀😀😀', 18, '😀😀…'],
  ])('%j in %s px is %j', (text, width, fitted) => {
    expect(fitText(fakeContext(), text, width)).toBe(fitted);
  });
});

describe('tile labels', () => {
  it.each([
    [41, 40, []],
    [42, 12, []],
    [42, 13, ['repor…']],
    [90, 30, ['report.pdf']],
    [91, 30, ['report.pdf', '1.5 KB']],
  ])('a %s × %s tile shows %j', (w, h, texts) => {
    const ctx = fakeContext();
    drawItem(ctx, labelTile(w, h), { x: 0, y: 0, w, h }, 'dark', false);
    expect(opsOf(ctx, 'fillText').map((op) => op.args[0])).toEqual(texts);
  });

  it('writes names as text, clipped to the tile, white on the fill', () => {
    const ctx = fakeContext();
    const name = '<img src=x onerror=alert(1)>';
    drawItem(ctx, labelTile(400, 40, name), { x: 10, y: 20, w: 400, h: 40 }, 'light', false);
    const [nameText, sizeText] = opsOf(ctx, 'fillText');
    expect(nameText).toMatchObject({ args: [name, 13, 23], fillStyle: '#ffffff', textBaseline: 'top' });
    expect(nameText.font).toBe('11px "Segoe UI","Microsoft YaHei",sans-serif');
    expect(sizeText).toMatchObject({ args: ['1.5 KB', 13, 36], fillStyle: 'rgba(255,255,255,0.75)' });
    expect(opsOf(ctx, 'clip')).toHaveLength(1);
    expect(opsOf(ctx, 'rect')[0].args).toEqual([10, 20, 400, 40]);
    expect(opsOf(ctx, 'strokeRect')[0]).toMatchObject({
      args: [10.5, 20.5, 399, 39],
      lineWidth: 1,
      strokeStyle: 'rgba(0,0,0,0.18)',
    });
  });
});

describe('frame labels', () => {
  const frame = { id: 'd1', name: 'Documents', size: 1, depth: 2, band: 10 };

  it.each([
    [10, 71, true],
    [9.9, 300, false],
    [12, 70, false],
  ])('band %s, %s px wide: labelled %s', (band, width, labelled) => {
    const ctx = fakeContext();
    drawFrameLabel(ctx, { ...frame, band }, { x: 0, y: 0, w: width, h: 100 }, 'dark', 1);
    expect(opsOf(ctx, 'fillText').length > 0).toBe(labelled);
  });

  it('fits the name beside the band in at most 220 px', () => {
    const ctx = fakeContext();
    drawFrameLabel(ctx, { ...frame, name: 'x'.repeat(100) }, { x: 5, y: 7, w: 1000, h: 100 }, 'light', 1);
    const [label] = opsOf(ctx, 'fillText');
    expect(label.args).toEqual([`${'x'.repeat(35)}…`, 18, 8]);
    expect(label).toMatchObject({
      fillStyle: 'rgba(20,40,70,0.75)',
      font: '9px "Segoe UI","Microsoft YaHei",sans-serif',
    });
  });
});

describe("frame labels under the frame's contents", () => {
  const frame = { id: 'd1', name: 'Documents', size: 1, depth: 0, band: 12 };

  // The label may reach below the ring on screen; only the ring shows it.
  it.each([
    [
      1,
      [
        [5, 7, 300, 200],
        [17, 19, 276, 176],
      ],
    ],
    [
      0.5,
      [
        [5, 7, 300, 200],
        [11, 13, 288, 188],
      ],
    ],
    [10, [[5, 7, 300, 200]]],
  ])('at zoom %s it is clipped to the ring %j', (zoom, rects) => {
    const ctx = fakeContext();
    drawFrameLabel(ctx, frame, { x: 5, y: 7, w: 300, h: 200 }, 'dark', zoom);
    const [clip] = opsOf(ctx, 'clip');
    const [label] = opsOf(ctx, 'fillText');
    expect(clip.args).toEqual(['evenodd']);
    expect(ctx.ops.indexOf(clip)).toBeLessThan(ctx.ops.indexOf(label));
    expect(opsOf(ctx, 'rect').map((op) => op.args)).toEqual(rects);
  });
});

describe('render', () => {
  const pages = [childrenPage(0, 'D:\\', [folderRow('big', 1, 3000), fileRow('small.txt', 1000)])];

  afterEach(() => {
    delete globalThis.devicePixelRatio;
  });

  it('sizes the canvas by the pixel ratio and draws in CSS pixels', () => {
    globalThis.devicePixelRatio = 2;
    const renderer = rendererWith(pages, { width: 300, height: 200 });
    expect([renderer.canvas.width, renderer.canvas.height]).toEqual([600, 400]);
    expect([renderer.canvas.style.width, renderer.canvas.style.height]).toEqual(['300px', '200px']);
    expect([renderer.bg.width, renderer.bg.height]).toEqual([600, 400]);
    const ctx = renderer.canvas.getContext('2d');
    expect(opsOf(ctx, 'setTransform')[0].args).toEqual([2, 0, 0, 2, 0, 0]);
    expect(opsOf(ctx, 'fillRect')[0]).toMatchObject({ args: [0, 0, 300, 200], fillStyle: '#14181d' });
  });

  it('draws hovered and selected tiles on the canvas above the copied buffer', () => {
    const renderer = rendererWith(pages);
    renderer.hoverId = 'd1';
    renderer.selectedId = 'd0:f:small.txt';
    const ctx = renderer.canvas.getContext('2d');
    const bufferCtx = renderer.bg.getContext('2d');
    ctx.ops.length = 0;
    bufferCtx.ops.length = 0;
    renderer.schedule(true);
    const copied = ctx.ops.findIndex((op) => op.op === 'drawImage');
    const outlines = opsOf(ctx, 'strokeRect');
    expect(outlines).toHaveLength(2);
    for (const outline of outlines) {
      expect(ctx.ops.indexOf(outline)).toBeGreaterThan(copied);
      expect(outline).toMatchObject({ strokeStyle: '#ffd700', lineWidth: 2 });
    }
    expect(bufferCtx.ops).toEqual([]); // the buffer's picture still holds
  });

  it('draws the buffer again only for a new view, size or layout', () => {
    const renderer = rendererWith(pages);
    const buffer = renderer.bg;
    const bufferOps = buffer.getContext('2d').ops;
    bufferOps.length = 0;
    renderer.schedule(true);
    expect(bufferOps).toEqual([]);
    renderer.panBy(1, 1);
    expect(renderer.bg).toBe(buffer);
    expect(opsOf(buffer.getContext('2d'), 'putImageData').length).toBeGreaterThan(0);
    renderer.invalidateLayout();
    expect(renderer.bg).not.toBe(buffer);
  });

  it('moves the picture for a pan by whole pixels and paints only the strips it uncovers, as a fresh drawing does', () => {
    const manyTiles = childrenPage(
      0,
      'D:\\',
      Array.from({ length: 400 }, (_, i) => fileRow(`f${i}`, 1000 + i)),
    );
    const renderer = rendererWith([manyTiles], { width: 400, height: 300 });
    const bufferCtx = renderer.bg.getContext('2d');
    const drawnBy = (action) => {
      bufferCtx.ops.length = 0;
      action();
      return {
        copies: opsOf(bufferCtx, 'drawImage'),
        clips: opsOf(bufferCtx, 'rect').slice(0, 2),
        puts: opsOf(bufferCtx, 'putImageData'),
      };
    };
    renderer.zoomAt(2, 0, 0);
    const moved = drawnBy(() => renderer.panBy(-13, -12));
    expect(moved.copies.map((op) => op.args.slice(1))).toEqual([[-13, -12]]);
    expect(moved.clips.map((op) => op.args)).toEqual([
      [387, 0, 13, 300],
      [0, 288, 400, 12],
    ]);
    expect(moved.puts.map((op) => op.args)).toEqual([
      [0, 0, 387, 0, 13, 300],
      [0, 0, 0, 288, 400, 12],
    ]);
    const fresh = drawnBy(() => {
      renderer.bg.drawnView = null;
      renderer.schedule(true);
    }).puts;
    expect(fresh.map((op) => op.args)).toEqual([[0, 0, 0, 0, 400, 300]]);
    const stripPixels = ({ pixels }) =>
      Array.from({ length: 300 }, (_, y) => pixels.slice(4 * (400 * y + 387), 4 * (400 * y + 400)));
    expect(stripPixels(moved.puts[0])).toEqual(stripPixels(fresh[0]));
    expect(moved.puts[1].pixels.slice(4 * 400 * 288)).toEqual(fresh[0].pixels.slice(4 * 400 * 288));
    for (const [dx, dy] of [
      [0.5, 0],
      [400, 0],
      [0, -300],
    ]) {
      const redrawn = drawnBy(() => renderer.panBy(dx, dy));
      expect(redrawn.copies).toEqual([]);
    }
    expect(drawnBy(() => renderer.zoomAt(1.5, 10, 10)).copies).toEqual([]);
  });

  it('leaves out tiles off the canvas or below 1 px on screen', () => {
    const renderer = rendererWith(pages, { width: 400, height: 300 });
    const bufferCtx = renderer.bg.getContext('2d');
    const background = 'rgb(20,24,29)';
    const colorsDrawnBy = (action) => {
      action();
      return [...paintedColors(bufferCtx).keys()].sort();
    };
    expect(colorsDrawnBy(() => renderer.panBy(-2000, 0))).toEqual([background]);
    // The tiles' last 5 px: edges blended with the background and outlines.
    expect(colorsDrawnBy(() => renderer.panBy(2000 - 395, 0)).length).toBeGreaterThan(2);
    renderer.resetView();
    expect(colorsDrawnBy(() => renderer.zoomAt(0.001, 0, 0))).toContain(renderer.items[0].color);
    expect(renderer.view.zoom).toBe(0.05);
    renderer.resetView();
    renderer.items = [
      labelTile(0.9, 50, 'a', 1, 'rgb(40,0,0)'),
      labelTile(1, 50, 'b', 1, 'rgb(120,0,0)'),
      labelTile(50, 0.99, 'c', 1, 'rgb(200,0,0)'),
    ];
    const painted = colorsDrawnBy(() => {
      renderer.bg.drawnView = null;
      renderer.schedule(true);
    });
    // Tile b alone, its whole 1 px width under the outline (45 % black).
    expect(painted.filter((color) => color.endsWith(',0,0)'))).toEqual(['rgb(66,0,0)']);
  });

  it('paints the background, the frames of expanded folders and the tiles inside them', () => {
    const folder = folderRow('big', 1, 3000, { files: 1, dirs: 0 });
    const renderer = rendererWith(
      [
        ...pages.slice(0, 0),
        childrenPage(0, 'D:\\', [folder]),
        childrenPage(1, 'D:\\big', [fileRow('inner.bin', 3000)]),
      ],
      { width: 300, height: 200 },
    );
    renderer.expandDir('d1');
    const colors = paintedColors(renderer.bg.getContext('2d'));
    const [tile] = renderer.items;
    expect(tile.item.id).toBe('d1:f:inner.bin');
    expect(tile.color).toBe(tileColor(tile.item, 2, 'dark'));
    expect([...colors.keys()]).toEqual(expect.arrayContaining(['rgb(20,24,29)', frameColor(0, 'dark'), tile.color]));
    // The tile's pixels inside its 1 px outline take its colour as it is.
    expect(colors.get(tile.color)).toBeGreaterThan((tile.rect.w - 3) * (tile.rect.h - 3));
  });
});
