import { describe, expect, it } from 'vitest';
import { MAX_TILES } from '../../src/renderer/layout.js';
import { squarify } from '../../src/renderer/squarify.js';
import { childrenPage, deepChainPages, fileRow, folderRow, wideRootPage } from '../helpers/listings.js';
import { referenceLayout, referenceSquarify } from '../helpers/referenceLayout.js';
import { rendererWith } from '../helpers/treemap.js';

// Sizes from a short list (times `scale`), so that many rows tie.
function tiedRoot(count, scale = 1) {
  const sizes = [8000, 5000, 5000, 3000, 1000, 1000, 1000, 0].map((size) => size * scale);
  const rows = [
    folderRow('Temp', 1, 40000, { files: 3 }),
    folderRow('Windows', 2, 40000),
    folderRow('no id', undefined, 5000),
    fileRow('pagefile.sys', 8000),
    { n: '__more__', d: false, s: 5000, files: 77 },
  ];
  for (let i = 0; i < count; i += 1)
    rows.push(fileRow(i % 50 === 0 ? `thumbcache_${i}.db` : `file ${i}.bin`, sizes[i % sizes.length]));
  return childrenPage(0, 'C:\\', rows);
}

function layoutOf(renderer) {
  return {
    tiles: renderer.items.map(({ item, rect, depth, color }) => [
      item.id,
      item.path,
      rect,
      depth,
      color,
      item.rule?.reason ?? null,
    ]),
    frames: renderer.bands.map(({ id, name, size, depth, rect, band }) => [id, name, size, depth, rect, band]),
  };
}

function expectLikeReference(renderer, width, height) {
  const { tiles, frames } = layoutOf(renderer);
  const reference = referenceLayout(renderer, width, height);
  expect(tiles.length).toBe(reference.tiles.length);
  expect(tiles).toEqual(reference.tiles);
  expect(frames).toEqual(reference.frames);
}

describe('layout against the plain reference', { timeout: 60000 }, () => {
  const chain = deepChainPages({ levels: 6, files: 300 });

  it.each([
    ['many tied sizes', [tiedRoot(6000)], {}, 900, 600],
    ['sizes of a petabyte', [tiedRoot(6000, 1e11)], {}, 900, 600],
    ['sizes in fractions', [tiedRoot(3000, 1 / 3)], {}, 900, 600],
    ['a wildcard filter', [tiedRoot(6000)], { filter: 'file 1*' }, 900, 600],
    ['a plain filter', [tiedRoot(6000)], { filter: '7.BIN' }, 900, 600],
    ['special tiles tied with rows', [tiedRoot(500)], { drive: { used: 0, free: 5000 } }, 700, 500],
    ['special tiles larger than every row', [tiedRoot(500)], { drive: { used: 9e9, free: 7e9 } }, 700, 500],
    ['more entries than room', [tiedRoot(800)], {}, 12, 9],
    ['six expanded levels', chain.pages, { expand: chain.chainIds }, 1000, 700],
    ['the tile limit', [wideRootPage({ folders: 300, files: MAX_TILES + 500 })], {}, 1100, 750],
  ])('%s', (_, pages, { filter = '', drive, expand = [] }, width, height) => {
    const renderer = rendererWith(pages, { width, height });
    if (drive) {
      renderer.showFreeSpace = true;
      renderer.showUnscanned = true;
      renderer.setDriveInfo(drive.used, drive.free);
    }
    renderer.setFilter(filter);
    for (const id of expand) renderer.expandDir(id);
    renderer.render();
    expectLikeReference(renderer, width, height);
  });

  it('follows rows replaced, renamed or re-sized since the last layout, new user rules, theme and size', () => {
    const renderer = rendererWith([tiedRoot(300)], { width: 600, height: 400 });
    const unchanged = renderer.items;
    renderer.invalidateLayout();
    // The aggregate's name follows the language: it alone is built again.
    renderer.items.forEach((tile, at) => expect(tile === unchanged[at]).toBe(!tile.item.agg));
    const rows = renderer.store.get(0).children;
    rows[10] = { ...rows[10], s: 1e6 };
    rows[20] = { ...rows[20], s: 0 };
    rows[7] = { ...rows[7], s: rows[8].s };
    rows[30] = { ...rows[30], n: 'Temp' };
    renderer.invalidateLayout();
    expectLikeReference(renderer, 600, 400);
    renderer.setUserRules([{ pattern: 'file 4*', state: 'green', reason: 'fours', action: 'x' }]);
    renderer.render();
    expect(renderer.itemById('d0:f:file 40.bin').item.rule.reason).toBe('fours');
    expectLikeReference(renderer, 600, 400);
    renderer.setTheme('light');
    expectLikeReference(renderer, 600, 400);
    Object.defineProperty(renderer.canvas.parentElement, 'clientWidth', { value: 650 });
    renderer.invalidateLayout();
    expectLikeReference(renderer, 650, 400);
  });

  it('lays out a smaller listing, then an expanded chain, after a larger one like the reference', () => {
    const renderer = rendererWith([tiedRoot(6000)], { width: 900, height: 600 });
    expectLikeReference(renderer, 900, 600);
    renderer.store.attach(tiedRoot(40));
    renderer.dataChanged();
    renderer.render();
    expectLikeReference(renderer, 900, 600);
    renderer.store.reset('D:\\');
    for (const page of chain.pages) renderer.store.attach(page);
    for (const id of chain.chainIds) renderer.expandDir(id);
    expectLikeReference(renderer, 900, 600);
  });

  it('squarifies like the reference, ties and unplaced entries included', () => {
    const values = Array.from({ length: 3000 }, (_, i) => [7, 7, 3, 1, 900, 0.2][i % 6] * (1 + (i % 11)));
    const entries = values.map((value, key) => ({ key, value }));
    for (const rect of [
      { x: 3, y: 4, w: 640, h: 480 },
      { x: 0, y: 0, w: 20, h: 300 },
      { x: 0, y: 0, w: 6, h: 5 },
    ]) {
      expect([...squarify(entries, rect)]).toEqual([...referenceSquarify(entries, rect)]);
    }
  });
});
