// The treemap layout written out plainly, as a yardstick for the renderer's
// own: every folder's entries are sorted and squarified afresh, each rectangle
// is an object and each row's worst ratio is taken over its members. Tiles
// come back as [id, path, rect, depth, color, rule reason] and frames as
// [id, name, size, depth, rect, band].
import { formatBytes } from '../../kit/index.js';
import { tileColor } from '../../src/renderer/colors.js';
import { MAX_TILES } from '../../src/renderer/layout.js';
import { wildcardMatch } from '../../src/rules/ruleEngine.js';
import { nodeIdOf } from '../../src/data/treeStore.js';

// The worst aspect ratio of a row of areas between `smallest` and `largest`
// summing to `sum`, along the free rectangle's longer side.
function worstRatio(largest, smallest, sum, free) {
  if (sum <= 0) return Infinity;
  const longSide = Math.max(free.w, free.h);
  const side2 = longSide * longSide;
  return Math.max((largest * side2) / (sum * sum), (sum * sum) / (smallest * side2));
}

function placeStrip(row, sum, free, placed) {
  if (sum <= 0 || free.w <= 0 || free.h <= 0) return;
  const alongTop = free.w >= free.h;
  const thickness = alongTop ? Math.min(sum / free.w, free.h) : Math.min(sum / free.h, free.w);
  let offset = alongTop ? free.x : free.y;
  for (const { key, area } of row) {
    const length = (area / sum) * (alongTop ? free.w : free.h);
    placed.set(
      key,
      alongTop ? { x: offset, y: free.y, w: length, h: thickness } : { x: free.x, y: offset, w: thickness, h: length },
    );
    offset += length;
  }
  if (alongTop) Object.assign(free, { y: free.y + thickness, h: free.h - thickness });
  else Object.assign(free, { x: free.x + thickness, w: free.w - thickness });
}

export function referenceSquarify(entries, rect) {
  const placed = new Map();
  const total = entries.reduce((sum, { value }) => sum + value, 0);
  if (rect.w <= 0 || rect.h <= 0 || total <= 0) return placed;
  const scale = (rect.w * rect.h) / total;
  const queue = entries
    .map((entry, at) => ({ ...entry, at }))
    .sort((a, b) => b.value - a.value || a.at - b.at)
    .map(({ key, value }) => ({ key, area: Math.max(value * scale, 0.5) }));
  const free = { ...rect };
  let row = [];
  let sum = 0;
  let largest = 0;
  let smallest = Infinity;
  for (const { key, area } of queue) {
    const grown = worstRatio(Math.max(largest, area), Math.min(smallest, area), sum + area, free);
    const kept = row.length === 0 ? Infinity : worstRatio(largest, smallest, sum, free);
    if (grown > kept) {
      placeStrip(row, sum, free, placed);
      row = [];
      sum = 0;
      largest = 0;
      smallest = Infinity;
    }
    row.push({ key, area });
    sum += area;
    largest = Math.max(largest, area);
    smallest = Math.min(smallest, area);
  }
  placeStrip(row, sum, free, placed);
  return placed;
}

function passesFilter(filter, name) {
  if (filter === '') return true;
  if (/[*?]/.test(filter)) return wildcardMatch(filter, name);
  return name.toLowerCase().includes(filter.toLowerCase());
}

// Entries of one folder: its rows with bytes that pass the filter.
function entriesOf(renderer, node, path) {
  const parent = `d${node.idx}`;
  return node.children
    .filter((row) => row.s > 0 && passesFilter(renderer.filterText, row.n))
    .map((row) => {
      const childPath = `${path.replace(/\\+$/, '')}\\${row.n}`;
      const rule = renderer.ruleEngine.evaluate(childPath);
      const id = row.d ? `d${row.idx ?? -1}` : `${parent}:f:${row.n}`;
      const expandable = row.d && row.done && (row.files ?? 0) + (row.dirs ?? 0) > 0 && renderer.expanded.has(id);
      const item = {
        id,
        isDir: !!row.d,
        size: row.s,
        denied: row.denied,
        timedOut: row.timedOut,
        agg: !row.d && row.n === '__more__',
        rule,
      };
      return { item, path: childPath, expandable };
    });
}

function specialEntries(renderer, rootSize) {
  const specials = [];
  const unscanned = renderer.driveUsed - rootSize;
  if (renderer.showFreeSpace && renderer.driveFree > 0) specials.push(['__free__', 'free', renderer.driveFree]);
  if (renderer.showUnscanned && renderer.driveUsed > 0 && unscanned > 0)
    specials.push(['__unscanned__', 'unscanned', unscanned]);
  return specials.map(([id, special, size]) => ({
    item: { id, special, size, isDir: false, rule: null, label: formatBytes(size) },
    path: '',
  }));
}

export function referenceLayout(renderer, width, height) {
  const tiles = [];
  const frames = [];
  const { store, theme } = renderer;
  const lay = (node, rect, level, path, specials) => {
    if (!node.loaded || node.children.length === 0) return;
    const usable = { x: rect.x + 1, y: rect.y + 1, w: Math.max(rect.w - 2, 1), h: Math.max(rect.h - 2, 1) };
    const entries = [...entriesOf(renderer, node, path), ...specials];
    const rects = referenceSquarify(
      entries.map((entry, key) => ({ key, value: entry.item.size })),
      usable,
    );
    entries.forEach(({ item, path: childPath, expandable }, key) => {
      const r = rects.get(key);
      if (!r) return;
      const child = expandable ? store.get(nodeIdOf(item.id)) : null;
      if (child) {
        const band = Math.min(12, Math.max(3, 0.06 * Math.min(r.w, r.h)));
        frames.push([item.id, child.name, child.size, level, r, band]);
        lay(child, { x: r.x + band, y: r.y + band, w: r.w - 2 * band, h: r.h - 2 * band }, level + 1, childPath, []);
        return;
      }
      if (!item.isDir && (r.w * r.h < 0.5 || tiles.length >= MAX_TILES)) return;
      const box = { x: r.x + 1, y: r.y + 1, w: Math.max(r.w - 2, 0.5), h: Math.max(r.h - 2, 0.5) };
      tiles.push([item.id, childPath, box, level + 1, tileColor(item, level + 1, theme), item.rule?.reason ?? null]);
    });
  };
  const root = store.get(store.rootIdx);
  if (root) lay(root, { x: 0, y: 0, w: width, h: height }, 0, store.pathOf(root), specialEntries(renderer, root.size));
  return { tiles, frames };
}
