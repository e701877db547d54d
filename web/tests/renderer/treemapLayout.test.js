import { describe, expect, it } from 'vitest';
import { tileColor } from '../../src/renderer/colors.js';
import { MAX_TILES } from '../../src/renderer/layout.js';
import { childrenPage, deepChainPages, fileRow, folderRow, wideRootPage } from '../helpers/listings.js';
import { paintedColors } from '../helpers/canvas.js';
import { inside, rendererWith } from '../helpers/treemap.js';

function ids(renderer) {
  return renderer.items.map((tile) => tile.item.id).sort();
}

describe('layout of one folder', () => {
  const page = childrenPage(0, 'D:\\', [
    folderRow('photos', 1, 6000),
    folderRow('empty', 2, 0),
    { n: 'link', d: true, s: 0 },
    fileRow('movie.mkv', 3000),
    fileRow('zero.txt', 0),
    fileRow('notes.txt', 1000),
  ]);

  it('makes one tile per row with bytes, with stable ids', () => {
    const renderer = rendererWith([page]);
    expect(ids(renderer)).toEqual(['d0:f:movie.mkv', 'd0:f:notes.txt', 'd1']);
    const before = renderer.items.map(({ item, rect }) => [item.id, rect]);
    renderer.invalidateLayout();
    expect(renderer.items.map(({ item, rect }) => [item.id, rect])).toEqual(before);
  });

  it('sizes tiles in proportion to their bytes inside a 1 px margin', () => {
    const renderer = rendererWith([page], { width: 402, height: 302 });
    const area = (id) => {
      const { w, h } = renderer.itemById(id).rect;
      return (w + 2) * (h + 2); // each tile is its share inset by 1 px
    };
    expect(area('d1') / area('d0:f:movie.mkv')).toBeCloseTo(2, 5);
    expect(area('d0:f:movie.mkv') / area('d0:f:notes.txt')).toBeCloseTo(3, 5);
    expect(area('d1') + area('d0:f:movie.mkv') + area('d0:f:notes.txt')).toBeCloseTo(400 * 300, 5);
    for (const tile of renderer.items) expect(tile.depth).toBe(1);
  });

  it('fills the item records of folder, file and aggregate rows', () => {
    const renderer = rendererWith([
      childrenPage(0, 'D:\\', [
        folderRow('slow', 4, 500, { timed_out: true, files: 3, dirs: 2, done: false }),
        fileRow('a.log', 300),
        { n: '__more__', d: false, s: 200, files: 1234 },
      ]),
    ]);
    expect(renderer.itemById('d4').item).toMatchObject({
      name: 'slow',
      path: 'D:\\slow',
      isDir: true,
      size: 500,
      files: 3,
      dirs: 2,
      timedOut: true,
      denied: false,
      done: false,
    });
    expect(renderer.itemById('d0:f:a.log').item).toMatchObject({ path: 'D:\\a.log', isDir: false, files: 1, dirs: 0 });
    expect(renderer.itemById('d0:f:__more__').item).toMatchObject({ name: '1234 more files', files: 1234, agg: true });
  });

  it.each([
    ['no root', []],
    ['an unloaded root', null],
    ['rows of size 0 only', [childrenPage(0, 'D:\\', [fileRow('a', 0), folderRow('b', 1, 0)])]],
  ])('draws only the background with %s', (_, pages) => {
    const renderer = pages ? rendererWith(pages) : rendererWith([]);
    if (!pages) {
      renderer.store.reset('D:\\');
      renderer.invalidateLayout();
    }
    expect(renderer.items).toEqual([]);
    expect([...paintedColors(renderer.bg.getContext('2d')).keys()]).toEqual(['rgb(20,24,29)']);
  });

  it('lays a parent without size out as 1 by 1', () => {
    const renderer = rendererWith([page], { width: 0, height: 0 });
    expect(renderer.canvas.width).toBe(1);
    expect(renderer.canvas.style.width).toBe('1px');
    for (const tile of renderer.items) expect(tile.rect.w).toBeGreaterThanOrEqual(0.5);
  });
});

describe('expanded folders', () => {
  const { pages, chainIds } = deepChainPages({ levels: 4, files: 5 });

  it('become frames nested inside each other, their contents inside the innermost', () => {
    const renderer = rendererWith(pages, { width: 1000, height: 800 });
    for (const id of chainIds) renderer.expandDir(id);
    expect(renderer.bands.map((band) => [band.id, band.depth])).toEqual(chainIds.map((id, level) => [id, level]));
    renderer.bands.forEach((band, level) => {
      expect(band.band).toBeGreaterThanOrEqual(3);
      expect(band.band).toBeLessThanOrEqual(12);
      expect(band.name).toBe(`level ${level + 1}`);
      if (level > 0) {
        const outer = renderer.bands[level - 1];
        const ring = outer.band;
        expect(
          inside(band.rect, {
            x: outer.rect.x + ring,
            y: outer.rect.y + ring,
            w: outer.rect.w - 2 * ring,
            h: outer.rect.h - 2 * ring,
          }),
        ).toBe(true);
      }
    });
    const innermost = renderer.bands.at(-1);
    const deepest = renderer.items.filter((tile) =>
      tile.item.path.startsWith('D:\\level 1\\level 2\\level 3\\level 4\\'),
    );
    expect(deepest).toHaveLength(5);
    for (const tile of deepest) {
      expect(tile.depth).toBe(5);
      expect(inside(tile.rect, innermost.rect)).toBe(true);
    }
    expect(renderer.items.some((tile) => chainIds.includes(tile.item.id))).toBe(false);
  });

  it.each([
    ['not done', { done: false }],
    ['without contents', { files: 0, dirs: 0 }],
  ])('stay tiles while their row is %s', (_, rowChange) => {
    const root = childrenPage(0, 'D:\\', [folderRow('a', 1, 100, rowChange), fileRow('b', 50)]);
    const renderer = rendererWith([root, childrenPage(1, 'D:\\a', [fileRow('x', 100)])]);
    renderer.expandDir('d1');
    expect(renderer.bands).toEqual([]);
    expect(renderer.itemById('d1')).not.toBeNull();
    renderer.store.attach(childrenPage(0, 'D:\\', [folderRow('a', 1, 100), fileRow('b', 50)]));
    renderer.invalidateLayout();
    expect(renderer.bands.map((band) => band.id)).toEqual(['d1']);
    expect(renderer.itemById('d1:f:x').depth).toBe(2);
  });
});

describe('frames too small for their band', () => {
  // Under a 798 × 598 px root, a big file takes the top and the folder the
  // remaining strip, `high` px high and 798 px wide.
  function withStrip(high) {
    const pages = [
      childrenPage(0, 'D:\\', [fileRow('big', (598 - high) * 1000), folderRow('small', 1, high * 1000, { files: 2 })]),
      childrenPage(1, 'D:\\small', [fileRow('a', 2), fileRow('b', 1)]),
    ];
    const renderer = rendererWith(pages);
    renderer.expandDir('d1');
    return renderer;
  }
  const children = (renderer) => renderer.items.filter((tile) => tile.item.path.startsWith('D:\\small\\'));

  it.each([
    [2, 0],
    [5, 0],
    [6, 0],
    [8, 0],
    [9, 2],
    [12, 2],
    [40, 2],
  ])('a frame %i px high shows %i children, all inside it', (high, shown) => {
    const renderer = withStrip(high);
    const [frame] = renderer.bands;
    expect(frame.rect.h).toBeCloseTo(high, 6);
    expect(children(renderer)).toHaveLength(shown);
    for (const tile of children(renderer)) expect(inside(tile.rect, frame.rect)).toBe(true);
  });

  it.each([2, 5, 8])('a frame %i px high leaves no child for pick around it', (high) => {
    const renderer = withStrip(high);
    const { rect } = renderer.bands[0];
    for (let y = Math.floor(rect.y) - 6; y <= rect.y + rect.h + 6; y += 0.25) {
      for (let x = 0; x < 800; x += 7) expect(renderer.pick(x, y)?.item.path ?? '').not.toMatch(/^D:\\small\\/);
    }
  });
});

describe('limits', { timeout: 60000 }, () => {
  it(`lays out at most ${MAX_TILES} tiles, folders first among the refused`, () => {
    const renderer = rendererWith([wideRootPage({ folders: 1000, files: MAX_TILES })], { width: 1100, height: 750 });
    expect(renderer.items).toHaveLength(MAX_TILES);
    expect(renderer.items.filter((tile) => tile.item.isDir)).toHaveLength(1000);
  });

  it('drops files whose tile would be below 0.5 px², never folders', () => {
    const renderer = rendererWith(
      [childrenPage(0, 'D:\\', [fileRow('huge', 1e12), fileRow('speck', 1), folderRow('tiny', 1, 1)])],
      { width: 100, height: 100 },
    );
    expect(renderer.itemById('d0:f:speck')).toBeNull();
    expect(renderer.itemById('d1')).not.toBeNull();
  });
});

describe('name filter', () => {
  const pages = [
    childrenPage(0, 'D:\\', [
      folderRow('logs', 1, 100, { files: 2 }),
      folderRow('Build.LOG', 2, 100),
      fileRow('APP.log', 10),
      fileRow('app.log.bak', 10),
      fileRow('readme.md', 10),
    ]),
    childrenPage(1, 'D:\\logs', [fileRow('inner.log', 10), fileRow('other.txt', 10)]),
  ];

  it.each([
    ['*.LOG', ['d0:f:APP.log', 'd2']],
    ['  app ', ['d0:f:APP.log', 'd0:f:app.log.bak']],
    ['a?p.*', ['d0:f:APP.log', 'd0:f:app.log.bak']],
    ['LOG', ['d0:f:APP.log', 'd0:f:app.log.bak', 'd1', 'd2']],
    ['', ['d0:f:APP.log', 'd0:f:app.log.bak', 'd0:f:readme.md', 'd1', 'd2']],
  ])('%j keeps the matching names', (filter, expected) => {
    const renderer = rendererWith(pages);
    renderer.setFilter(filter);
    renderer.render();
    expect(ids(renderer)).toEqual(expected);
  });

  it('hides an expanded folder whose name does not match, with its contents', () => {
    const renderer = rendererWith(pages);
    renderer.expandDir('d1');
    expect(renderer.bands).toHaveLength(1);
    renderer.setFilter('*.log');
    renderer.render();
    expect(renderer.bands).toEqual([]);
    expect(ids(renderer)).toEqual(['d0:f:APP.log', 'd2']);
  });
});

describe('special tiles', () => {
  const root = childrenPage(0, 'D:\\', [fileRow('a', 600)]);

  function withDrive({ free, used, showFree, showUnscanned }) {
    const renderer = rendererWith([root]);
    renderer.showFreeSpace = showFree;
    renderer.showUnscanned = showUnscanned;
    renderer.setDriveInfo(used, free);
    renderer.render();
    return renderer.items
      .filter((tile) => tile.item.special)
      .map((tile) => [tile.item.id, tile.item.name, tile.item.size]);
  }

  it.each([
    [
      { free: 2048, used: 1000, showFree: true, showUnscanned: true },
      [
        ['__free__', 'Free space 2.0 KB', 2048],
        ['__unscanned__', 'Unscanned space 400 B', 400],
      ],
    ],
    [{ free: 2048, used: 1000, showFree: false, showUnscanned: false }, []],
    [{ free: 0, used: 600, showFree: true, showUnscanned: true }, []],
    [{ free: 10, used: 0, showFree: false, showUnscanned: true }, []],
  ])('with %j', (drive, expected) => {
    expect(withDrive(drive)).toEqual(expected);
  });

  it('appear at the top level only', () => {
    const renderer = rendererWith([
      childrenPage(0, 'D:\\', [folderRow('a', 1, 600)]),
      childrenPage(1, 'D:\\a', [fileRow('x', 600)]),
    ]);
    renderer.showFreeSpace = true;
    renderer.setDriveInfo(0, 600);
    renderer.expandDir('d1');
    expect(renderer.itemById('__free__').depth).toBe(1);
    expect(renderer.items.filter((tile) => tile.item.special)).toHaveLength(1);
  });
});

describe('rule marks on tiles', () => {
  it("evaluate each tile's own path, nothing inherited, never the aggregate", () => {
    const renderer = rendererWith([
      childrenPage(0, 'C:\\', [folderRow('Windows', 1, 500), folderRow('data', 2, 500)]),
      childrenPage(1, 'C:\\Windows', [fileRow('x.dll', 100), { n: '__more__', d: false, s: 100, files: 5 }]),
      childrenPage(2, 'C:\\data', [folderRow('Temp', 3, 300), fileRow('keep.txt', 100)]),
    ]);
    const rule = (id) => renderer.itemById(id)?.item.rule?.reason ?? null;
    renderer.expandDir('d2');
    expect(rule('d3')).toBe('rule.reason.tempFiles');
    expect(rule('d2:f:keep.txt')).toBeNull();
    renderer.expandDir('d1');
    expect(rule('d1:f:x.dll')).toBe('rule.reason.systemDir');
    const more = renderer.itemById('d1:f:__more__');
    expect(more.item.rule.reason).toBe('rule.reason.systemDir');
    expect(more.color).toBe(tileColor({ agg: true }, more.depth, 'dark'));
  });
});

describe('tiles under a root written with "/"', () => {
  it('join paths with "/" and still take the rules', () => {
    const renderer = rendererWith([
      childrenPage(0, '/', [folderRow('home', 1, 600), fileRow('swapfile.sys', 100)]),
      childrenPage(1, '/home', [folderRow('cache', 2, 300), folderRow('docs', 3, 300)]),
    ]);
    expect(renderer.itemById('d1').item.path).toBe('/home');
    renderer.expandDir('d1');
    expect(renderer.itemById('d0:f:swapfile.sys').item).toMatchObject({ path: '/swapfile.sys' });
    expect(renderer.itemById('d0:f:swapfile.sys').item.rule.reason).toBe('rule.reason.swapFile');
    expect(renderer.itemById('d2').item).toMatchObject({ path: '/home/cache' });
    expect(renderer.itemById('d2').item.rule.reason).toBe('rule.reason.cacheDir');
    expect(renderer.itemById('d3').item.rule).toBeNull();
  });

  it('match names holding "\\" as whole names, in the filter and in the rules', () => {
    const renderer = rendererWith([
      childrenPage(0, '/', [
        fileRow('report\\2024.log', 100),
        fileRow('x\\pagefile.sys', 100),
        fileRow('pagefile.sys', 100),
        fileRow('notes.txt', 100),
      ]),
    ]);
    expect(renderer.itemById('d0:f:x\\pagefile.sys').item).toMatchObject({ path: '/x\\pagefile.sys', rule: null });
    expect(renderer.itemById('d0:f:pagefile.sys').item.rule.reason).toBe('rule.reason.pageFile');
    renderer.setFilter('*.log');
    renderer.render();
    expect(ids(renderer)).toEqual(['d0:f:report\\2024.log']);
    renderer.setFilter('*\\*');
    renderer.render();
    expect(ids(renderer)).toEqual(['d0:f:report\\2024.log', 'd0:f:x\\pagefile.sys']);
  });

  it('take user path rules written with "/"', () => {
    const renderer = rendererWith([childrenPage(0, '/srv/', [folderRow('old', 1, 500), folderRow('new', 2, 500)])]);
    renderer.setUserRules([{ pattern: '/srv/old', state: 'green', reason: 'stale', action: 'remove' }]);
    renderer.render();
    expect(renderer.itemById('d1').item).toMatchObject({ path: '/srv/old', rule: { reason: 'stale' } });
    expect(renderer.itemById('d2').item.rule).toBeNull();
  });
});
