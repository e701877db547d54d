// The page's cache of listed folders, one node per scan-tree folder id.
export const MAX_NODES = 100000;
export const NO_NODE = -1;
export const FREE_ID = '__free__';
export const UNSCANNED_ID = '__unscanned__';
export const MORE_FILES_NAME = '__more__';

export function folderId(idx) {
  return `d${idx ?? NO_NODE}`;
}

export function fileId(parentId, name) {
  return `${parentId}:f:${name}`;
}

// The node id of a folder id; -1 for anything but "d" and decimal digits.
// The separator of paths under a scan root: "/" for a root written with "/"
// (a POSIX path), "\\" otherwise.
export function separatorOf(rootPath) {
  return String(rootPath).includes('/') ? '/' : '\\';
}

// The path without its trailing separators.
export function trimTrailing(path, separator) {
  let end = path.length;
  while (end > 0 && path[end - 1] === separator) end -= 1;
  return path.slice(0, end);
}

export function nodeIdOf(id) {
  return typeof id === 'string' && /^d\d+$/.test(id) ? Number(id.slice(1)) : NO_NODE;
}

// A listing row as stored: absent keys stay absent, "timed_out" becomes
// "timedOut". Stored rows never change (a new listing brings new rows), so
// what is built from a row holds as long as the row is the same object.
function storedRow(row) {
  const stored = {};
  for (const key of ['n', 'd', 's', 'idx', 'files', 'dirs', 'denied']) {
    if (key in row) stored[key] = row[key];
  }
  if ('timed_out' in row) stored.timedOut = row.timed_out;
  if ('done' in row) stored.done = row.done;
  return Object.freeze(stored);
}

function newNode(idx, pidx, name, figures = {}) {
  return {
    idx,
    pidx,
    name,
    size: figures.s ?? 0,
    files: figures.files ?? 0,
    dirs: figures.dirs ?? 0,
    loaded: false,
    listedWhileScanning: false,
    children: [],
    denied: figures.denied ?? false,
    timedOut: figures.timed_out ?? false,
    done: figures.done ?? false,
  };
}

function lastComponent(path) {
  const parts = String(path).split(/[\\/]/);
  return parts[parts.length - 1] || path;
}

export class TreeStore {
  constructor() {
    this.nodes = new Map();
    this.rootIdx = null;
    this.keepIdx = new Set();
    this.separator = '\\';
  }

  reset(name) {
    this.nodes.clear();
    this.keepIdx.clear();
    const root = newNode(0, NO_NODE, name);
    this.nodes.set(0, root);
    this.keepIdx.add(0);
    this.rootIdx = 0;
    this.separator = separatorOf(name);
    return root;
  }

  // Merges one children page and returns its node; `whileScanning` tells
  // that the page was asked for while its scan ran, so that what the scan
  // found later is missing from it.
  attach(page, whileScanning = false) {
    let node = this.nodes.get(page.idx);
    if (!node) {
      node = newNode(page.idx, NO_NODE, lastComponent(page.path), page);
      this.nodes.set(page.idx, node);
    }
    Object.assign(node, {
      size: page.s,
      files: page.files,
      dirs: page.dirs,
      loaded: true,
      listedWhileScanning: whileScanning,
      denied: page.denied,
      timedOut: page.timed_out,
      done: page.done,
      children: page.items.map(storedRow),
    });
    for (const row of page.items) {
      if (row.d === true && row.idx !== undefined && row.idx !== this.rootIdx) this.adoptFolder(row, page.idx);
    }
    this.evict();
    return node;
  }

  adoptFolder(row, parentIdx) {
    const existing = this.nodes.get(row.idx);
    if (!existing) {
      this.nodes.set(row.idx, newNode(row.idx, parentIdx, row.n, row));
    } else if (existing.pidx === NO_NODE && row.idx !== 0) {
      existing.pidx = parentIdx;
    }
  }

  // Above the limit, keeps only the kept ids and their ancestors.
  evict() {
    if (this.nodes.size <= MAX_NODES) return;
    const kept = new Set();
    for (const idx of this.keepIdx) {
      for (const node of this.lineage(idx)) {
        if (kept.has(node.idx)) break;
        kept.add(node.idx);
      }
    }
    for (const idx of [...this.nodes.keys()]) {
      if (!kept.has(idx)) this.nodes.delete(idx);
    }
  }

  // The stored nodes from idx up through its parents; a parent cycle ends
  // the walk once every node could have been visited.
  *lineage(idx) {
    let steps = this.nodes.size;
    for (let node = this.nodes.get(idx); node && steps >= 0; node = this.nodes.get(node.pidx), steps -= 1) {
      yield node;
    }
  }

  get(idx) {
    return idx === undefined || idx === null ? null : (this.nodes.get(idx) ?? null);
  }

  isAncestorOrSelf(a, b) {
    if (a === b) return true;
    for (const node of this.lineage(b)) {
      if (node.idx === a) return true;
    }
    return false;
  }

  // Full path from the root's name down, one separator between names.
  pathOf(node) {
    const names = [node.name];
    for (const parent of this.lineage(node.pidx)) names.push(parent.name);
    names.reverse();
    const { separator } = this;
    let path = names[0];
    for (const name of names.slice(1)) path += (path.endsWith(separator) ? '' : separator) + name;
    return path;
  }
}
