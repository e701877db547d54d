// Children pages shaped like the native listing, for tests, screenshots and
// the benchmark.

export function folderRow(name, idx, s, extra = {}) {
  return { n: name, d: true, s, idx, files: 1, dirs: 0, done: true, ...extra };
}

export function fileRow(name, s) {
  return { n: name, d: false, s };
}

// A page whose totals are those of its rows unless given.
export function childrenPage(idx, path, items, extra = {}) {
  const sum = (pick) => items.reduce((total, row) => total + pick(row), 0);
  return {
    epoch: 1,
    idx,
    path,
    s: sum((row) => row.s),
    files: sum((row) => (row.d ? (row.files ?? 0) : 1)),
    dirs: sum((row) => (row.d ? (row.dirs ?? 0) + 1 : 0)),
    done: true,
    denied: false,
    timed_out: false,
    items,
    files_total: items.filter((row) => !row.d).length,
    ...extra,
  };
}

// Deterministic sizes between min and max bytes.
function sizes(seed, min, max) {
  let state = seed >>> 0 || 1;
  return () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return min + Math.floor((state / 2 ** 32) * (max - min));
  };
}

// A root holding `folders` folders and `files` files of similar size.
export function wideRootPage({ path = 'D:\\', folders, files, seed = 7 }) {
  const nextSize = sizes(seed, 1_000_000, 3_000_000);
  const items = [];
  for (let i = 0; i < folders; i += 1)
    items.push(folderRow(`folder ${i}`, i + 1, nextSize() * 4, { files: 3, dirs: 0 }));
  for (let i = 0; i < files; i += 1) items.push(fileRow(`file ${i}.bin`, nextSize()));
  return childrenPage(0, path, items);
}

// A chain of `levels` nested folders below the root, each beside `files`
// files; returns the pages from the root down and the chain's folder ids.
export function deepChainPages({ path = 'D:\\', levels, files, seed = 11 }) {
  const nextSize = sizes(seed, 1_000, 200_000);
  const pages = [];
  let below = null;
  // From the deepest level up, so each folder row carries its subtree's totals.
  for (let level = levels; level >= 0; level -= 1) {
    const rows = Array.from({ length: files }, (_, i) => fileRow(`f${level}-${i}.dat`, nextSize()));
    if (below)
      rows.unshift(folderRow(`level ${level + 1}`, level + 1, below.s, { files: below.files, dirs: below.dirs }));
    below = childrenPage(level, '', rows);
    pages.unshift(below);
  }
  let folderPath = path;
  for (const [level, page] of pages.entries()) {
    if (level > 0) folderPath = `${folderPath.replace(/\\$/, '')}\\level ${level}`;
    page.path = folderPath;
  }
  return { pages, chainIds: pages.slice(1).map((page) => `d${page.idx}`) };
}
