import { describe, expect, it } from 'vitest';
import { MAX_NODES, TreeStore, fileId, folderId, nodeIdOf } from '../../src/data/treeStore.js';
import { childrenPage, fileRow, folderRow } from '../helpers/listings.js';

function storeWithRoot(name = 'C:\\') {
  const store = new TreeStore();
  store.reset(name);
  return store;
}

describe('tile ids', () => {
  it('builds folder and file ids', () => {
    expect(folderId(0)).toBe('d0');
    expect(folderId(undefined)).toBe('d-1');
    expect(fileId('d7', 'a:f:b.txt')).toBe('d7:f:a:f:b.txt');
  });

  it.each([
    ['d0', 0],
    ['d4294967295', 4294967295],
    ['d-1', -1],
    ['d', -1],
    ['d1x', -1],
    ['d7:f:x', -1],
    ['__free__', -1],
    [' d1', -1],
    [null, -1],
  ])('reads %j as %s', (id, idx) => {
    expect(nodeIdOf(id)).toBe(idx);
  });
});

describe('TreeStore', () => {
  it('resets to a lone root that is kept', () => {
    const store = storeWithRoot();
    store.attach(childrenPage(0, 'C:\\', [folderRow('a', 1, 10)]));
    store.keepIdx.add(1);
    const root = store.reset('D:\\data');
    expect(root).toEqual({
      idx: 0,
      pidx: -1,
      name: 'D:\\data',
      size: 0,
      files: 0,
      dirs: 0,
      loaded: false,
      listedWhileScanning: false,
      children: [],
      denied: false,
      timedOut: false,
      done: false,
    });
    expect([...store.nodes.keys()]).toEqual([0]);
    expect([...store.keepIdx]).toEqual([0]);
    expect(store.rootIdx).toBe(0);
    expect(store.get(null)).toBeNull();
    expect(store.get(9)).toBeNull();
  });

  it('attaches a page: figures, stored rows and new child nodes', () => {
    const store = storeWithRoot();
    const page = childrenPage(
      0,
      'C:\\',
      [
        folderRow('slow', 1, 50, { timed_out: true, files: 3, dirs: 1, done: false }),
        folderRow('locked', 2, 0, { denied: true, files: undefined, dirs: undefined }),
        { n: 'link', d: true, s: 0 },
        fileRow('a.txt', 7),
      ],
      { denied: false, timed_out: true, done: false },
    );
    const node = store.attach(page);
    expect(node).toBe(store.get(0));
    expect(node).toMatchObject({ name: 'C:\\', size: 57, loaded: true, timedOut: true, done: false });
    expect(node.children[0]).toEqual({
      n: 'slow',
      d: true,
      s: 50,
      idx: 1,
      files: 3,
      dirs: 1,
      timedOut: true,
      done: false,
    });
    expect(node.children[3]).toEqual({ n: 'a.txt', d: false, s: 7 });
    expect(node.children.every(Object.isFrozen)).toBe(true);
    expect(store.get(1)).toMatchObject({
      pidx: 0,
      name: 'slow',
      size: 50,
      timedOut: true,
      denied: false,
      loaded: false,
    });
    expect(store.get(2)).toMatchObject({ pidx: 0, files: 0, dirs: 0, denied: true, done: true });
    expect(store.nodes.size).toBe(3);
  });

  it('names a node first met by its page after the last path component', () => {
    const store = storeWithRoot();
    expect(store.attach(childrenPage(5, 'C:\\Users\\ann', [])).name).toBe('ann');
    expect(store.attach(childrenPage(6, 'C:/x/y', [])).name).toBe('y');
    expect(store.attach(childrenPage(7, 'E:\\', [])).name).toBe('E:\\');
    expect(store.get(5).pidx).toBe(-1);
  });

  it('gives an orphan its parent later, but never renames or re-parents a node', () => {
    const store = storeWithRoot();
    store.attach(childrenPage(5, 'C:\\Users\\ann', []));
    store.attach(childrenPage(0, 'C:\\', [folderRow('Users', 4, 10)]));
    store.attach(childrenPage(4, 'C:\\Users', [folderRow('renamed', 5, 1), folderRow('C:', 0, 1)]));
    expect(store.get(5)).toMatchObject({ pidx: 4, name: 'ann' });
    store.attach(childrenPage(9, 'C:\\other', [folderRow('ann', 5, 1)]));
    expect(store.get(5).pidx).toBe(4);
    expect(store.get(0).pidx).toBe(-1);
    expect(store.pathOf(store.get(5))).toBe('C:\\Users\\ann');
  });

  it.each([
    ['C:\\', 'C:\\Windows\\System32'],
    ['C:', 'C:\\Windows\\System32'],
    ['D:\\data\\', 'D:\\data\\Windows\\System32'],
    ['/', '/Windows/System32'],
    ['/home/ann/', '/home/ann/Windows/System32'],
    ['/srv', '/srv/Windows/System32'],
  ])('paths below a root named %j', (rootName, path) => {
    const store = storeWithRoot(rootName);
    store.attach(childrenPage(0, rootName, [folderRow('Windows', 1, 1)]));
    store.attach(childrenPage(1, '', [folderRow('System32', 2, 1)]));
    expect(store.pathOf(store.get(2))).toBe(path);
    expect(store.pathOf(store.get(0))).toBe(rootName);
  });

  it('tells ancestors, stopping at unknown parents', () => {
    const store = storeWithRoot();
    store.attach(childrenPage(0, 'C:\\', [folderRow('a', 1, 1)]));
    store.attach(childrenPage(1, 'C:\\a', [folderRow('b', 2, 1)]));
    store.attach(childrenPage(8, 'C:\\x\\y', [folderRow('z', 9, 1)]));
    expect(store.isAncestorOrSelf(0, 2)).toBe(true);
    expect(store.isAncestorOrSelf(2, 2)).toBe(true);
    expect(store.isAncestorOrSelf(2, 0)).toBe(false);
    expect(store.isAncestorOrSelf(0, 9)).toBe(false);
    expect(store.isAncestorOrSelf(8, 9)).toBe(true);
  });

  it('ends walks through a parent cycle made by inconsistent pages', () => {
    const store = storeWithRoot();
    store.attach(childrenPage(5, 'C:\\p', [folderRow('q', 7, 1)]));
    store.attach(childrenPage(7, 'C:\\p\\q', [folderRow('p', 5, 1)]));
    expect(store.isAncestorOrSelf(0, 7)).toBe(false);
    expect(typeof store.pathOf(store.get(7))).toBe('string');
  });

  // A hundred thousand nodes take a while on a busy machine.
  describe('eviction', { timeout: 60000 }, () => {
    // Root 0 with folder 1 holding folder 2; `extra` more folders below the root.
    function crowdedStore(extra) {
      const store = storeWithRoot();
      const rows = Array.from({ length: extra }, (_, i) => folderRow(`f${i}`, 100 + i, 1));
      store.attach(childrenPage(0, 'C:\\', [folderRow('a', 1, 1), ...rows]));
      store.attach(childrenPage(1, 'C:\\a', [folderRow('b', 2, 1)]));
      return store;
    }

    it('keeps everything up to the limit', () => {
      const store = crowdedStore(MAX_NODES - 3);
      expect(store.nodes.size).toBe(MAX_NODES);
      store.evict();
      expect(store.nodes.size).toBe(MAX_NODES);
    });

    it('above the limit keeps only the root, kept folders and their ancestors', () => {
      const store = crowdedStore(MAX_NODES - 3);
      store.keepIdx.add(2);
      const attached = store.attach(childrenPage(150, 'C:\\f50', [folderRow('new', 999999, 1)]));
      expect(attached.idx).toBe(150);
      expect([...store.nodes.keys()].sort()).toEqual([0, 1, 2]);
      expect(store.get(150)).toBeNull();
    });
  });
});
