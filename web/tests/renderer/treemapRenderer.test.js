import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { buildGrid } from '../../src/renderer/layout.js';
import { childrenPage, fileRow, folderRow } from '../helpers/listings.js';
import { rendererWith } from '../helpers/treemap.js';

function tile(id, rect, depth) {
  return { item: { id, name: id, size: 1 }, rect, depth, color: '#000' };
}

describe('view', () => {
  it.each([
    [2, 100, 50],
    [0.5, 0, 0],
    [1.7, 333, 21],
  ])('zoom by %s keeps the world point under (%s, %s)', (factor, x, y) => {
    const renderer = rendererWith([]);
    renderer.panBy(30, -12);
    renderer.zoomAt(1.3, 10, 10);
    const before = renderer.toWorld(x, y);
    renderer.zoomAt(factor, x, y);
    const after = renderer.toWorld(x, y);
    expect(after.x).toBeCloseTo(before.x, 9);
    expect(after.y).toBeCloseTo(before.y, 9);
  });

  it('stops zooming at 0.05 and 20', () => {
    const renderer = rendererWith([]);
    renderer.zoomAt(1000, 0, 0);
    expect(renderer.view.zoom).toBe(20);
    renderer.zoomAt(1e-6, 0, 0);
    expect(renderer.view.zoom).toBe(0.05);
  });

  it('pans, resets, and never lays out again for either', () => {
    const renderer = rendererWith([childrenPage(0, 'D:\\', [fileRow('a', 1)])]);
    const items = renderer.items;
    renderer.panBy(5, 7);
    renderer.panBy(-1, 1);
    expect(renderer.view).toEqual({ zoom: 1, panX: 4, panY: 8 });
    renderer.zoomAt(2, 0, 0);
    renderer.resetView();
    expect(renderer.view).toEqual({ zoom: 1, panX: 0, panY: 0 });
    expect(renderer.items).toBe(items);
  });
});

describe('hit tests', () => {
  function withTiles(tiles, bands = []) {
    const renderer = rendererWith([]);
    renderer.items = tiles;
    renderer.bands = bands;
    renderer.grid = buildGrid(renderer.tiles);
    return renderer;
  }

  it('pick answers the deepest tile under the point, the first on a tie', () => {
    const renderer = withTiles([
      tile('outer', { x: 0, y: 0, w: 200, h: 200 }, 1),
      tile('inner', { x: 50, y: 50, w: 100, h: 100 }, 2),
      tile('twin', { x: 50, y: 50, w: 100, h: 100 }, 2),
    ]);
    expect(renderer.pick(60, 60).item.id).toBe('inner');
    expect(renderer.pick(10, 10).item.id).toBe('outer');
    expect(renderer.pick(150, 150).item.id).toBe('outer'); // right and bottom edges are outside
    expect(renderer.pick(50, 50).item.id).toBe('inner'); // left and top edges are inside
    expect(renderer.pick(-1, 5)).toBeNull();
    expect(renderer.pick(500, 500)).toBeNull();
  });

  it('finds tiles spanning several grid cells and maps through the view', () => {
    const renderer = withTiles([tile('wide', { x: 10, y: 10, w: 300, h: 20 }, 1)]);
    expect(renderer.pick(300, 25).item.id).toBe('wide');
    renderer.zoomAt(2, 0, 0);
    renderer.panBy(100, 0);
    expect(renderer.pick(120, 20)?.item.id).toBe('wide'); // world (10, 10)
    expect(renderer.pick(119, 20)).toBeNull();
  });

  it("bandAt answers on a frame's ring, innermost first, and not inside it", () => {
    const outer = { id: 'd1', rect: { x: 0, y: 0, w: 200, h: 200 }, band: 10 };
    const inner = { id: 'd2', rect: { x: 10, y: 10, w: 100, h: 100 }, band: 5 };
    const renderer = withTiles([], [outer, inner]);
    expect(renderer.bandAt(2, 100)?.id).toBe('d1');
    expect(renderer.bandAt(12, 50)?.id).toBe('d2');
    expect(renderer.bandAt(50, 50)).toBeNull();
    expect(renderer.bandAt(150, 150)).toBeNull();
    expect(renderer.bandAt(199, 5)?.id).toBe('d1');
    expect(renderer.bandAt(200, 5)).toBeNull();
  });
});

describe('expansion', () => {
  // Root 0: a (1) holding b (2) holding c (3); x (4) holding y (5).
  function tree() {
    const folder = (name, idx) => folderRow(name, idx, 100, { files: 1, dirs: 1 });
    return rendererWith([
      childrenPage(0, 'D:\\', [folder('a', 1), folder('x', 4)]),
      childrenPage(1, 'D:\\a', [folder('b', 2)]),
      childrenPage(2, 'D:\\a\\b', [folder('c', 3)]),
      childrenPage(3, 'D:\\a\\b\\c', [fileRow('f', 100)]),
      childrenPage(4, 'D:\\x', [folder('y', 5)]),
      childrenPage(5, 'D:\\x\\y', [fileRow('g', 100)]),
    ]);
  }

  it('keeps the expanded folders one chain from the root', () => {
    const renderer = tree();
    for (const id of ['d1', 'd2', 'd3']) renderer.expandDir(id);
    expect(renderer.bands.map((band) => band.id)).toEqual(['d1', 'd2', 'd3']);
    renderer.expandDir('d5');
    expect([...renderer.expanded]).toEqual(['d5']);
    expect(renderer.expandOrder).toEqual(['d5']);
    expect(renderer.lastExpandedId).toBe('d5');
    expect([...renderer.store.keepIdx].sort()).toEqual([0, 5]);
    renderer.expandDir('d4');
    expect(renderer.expandOrder).toEqual(['d5', 'd4']);
  });

  it('collapsing closes the folders inside and goes back to the previous one', () => {
    const renderer = tree();
    for (const id of ['d1', 'd2', 'd3']) renderer.expandDir(id);
    renderer.collapseDir('d2');
    expect([...renderer.expanded]).toEqual(['d1']);
    expect(renderer.lastExpandedId).toBe('d1');
    expect([...renderer.store.keepIdx].sort()).toEqual([0, 1]);
    expect(renderer.bands.map((band) => band.id)).toEqual(['d1']);
    renderer.collapseDir('d1');
    expect(renderer.lastExpandedId).toBeNull();
    expect(renderer.bands).toEqual([]);
  });

  it('collapseAll and resetExpansion leave nothing open but the root kept', () => {
    for (const close of ['collapseAll', 'resetExpansion']) {
      const renderer = tree();
      renderer.expandDir('d1');
      renderer.expandDir('d2');
      renderer[close]();
      expect([renderer.expanded.size, renderer.expandOrder, renderer.lastExpandedId]).toEqual([0, [], null]);
      expect([...renderer.store.keepIdx]).toEqual([0]);
      expect(renderer.bands).toEqual([]);
    }
  });

  it('opens a folder it does not know yet without closing the others', () => {
    const renderer = tree();
    renderer.expandDir('d1');
    renderer.expandDir('d99');
    expect([...renderer.expanded]).toEqual(['d1', 'd99']);
  });
});

describe('redraw scheduling', () => {
  let renderer;
  let render;

  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'performance'] });
    renderer = rendererWith([childrenPage(0, 'D:\\', [fileRow('a', 1)])]);
    render = vi.spyOn(renderer, 'render');
  });

  afterEach(() => {
    vi.useRealTimers();
  });

  it('draws data changes at most every 500 ms, in one drawing', () => {
    renderer.dataChanged();
    renderer.setFilter('a');
    renderer.setUserRules([]);
    expect(render).not.toHaveBeenCalled();
    vi.advanceTimersByTime(499);
    expect(render).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(render).toHaveBeenCalledTimes(1);
    expect(renderer.layoutDirty).toBe(false);
  });

  it('draws a data change at once when the last drawing is old enough', () => {
    vi.advanceTimersByTime(800);
    renderer.setDriveInfo(10, 20);
    vi.advanceTimersByTime(0);
    expect(render).toHaveBeenCalledTimes(1);
  });

  it('draws interaction at once and cancels a pending data redraw', () => {
    renderer.dataChanged();
    renderer.panBy(1, 1);
    expect(render).toHaveBeenCalledTimes(1);
    expect(renderer.timer).toBeNull();
    vi.advanceTimersByTime(1000);
    expect(render).toHaveBeenCalledTimes(1);
  });

  it('skips changes that change nothing', () => {
    renderer.setTheme('dark');
    renderer.setFilter('  ');
    renderer.setDriveInfo(0, 0);
    renderer.resetView();
    renderer.collapseAll();
    renderer.collapseDir('d1');
    vi.advanceTimersByTime(1000);
    expect(render).not.toHaveBeenCalled();
    expect(renderer.layoutDirty).toBe(false);
  });
});
