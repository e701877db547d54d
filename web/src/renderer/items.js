// Items of the laid-out entries: a folder's rows, built when asked for and
// kept while the folder's rows hold, and the free-space and unscanned tiles.
import { formatBytes } from '../../kit/index.js';
import { tr } from '../i18n/pageI18n.js';
import { tileColor } from './colors.js';
import { FREE_ID, MORE_FILES_NAME, UNSCANNED_ID, fileId, folderId } from '../data/treeStore.js';

function folderItem(row, path, rule) {
  return {
    id: folderId(row.idx),
    name: row.n,
    path,
    isDir: true,
    size: row.s,
    files: row.files ?? 0,
    dirs: row.dirs ?? 0,
    denied: row.denied ?? false,
    timedOut: row.timedOut ?? false,
    done: row.done ?? false,
    rule,
  };
}

function fileItem(row, parentId, path, rule) {
  const item = { id: fileId(parentId, row.n), name: row.n, path, isDir: false, size: row.s, files: 1, dirs: 0, rule };
  if (row.n !== MORE_FILES_NAME) return item;
  const count = row.files ?? 0;
  return { ...item, name: tr('item.moreFiles', { n: count }), files: count, agg: true };
}

// A child row as an item: folder, aggregate or file.
function rowItem(row, parentId, path, rule) {
  return row.d ? folderItem(row, path, rule) : fileItem(row, parentId, path, rule);
}

function specialItem(id, special, key, size) {
  return {
    id,
    name: tr(key, { s: formatBytes(size) }),
    path: '',
    isDir: false,
    size,
    files: 0,
    dirs: 0,
    rule: null,
    special,
  };
}

// The free-space and unscanned tiles that are switched on and have bytes.
export function specialItems({ showFreeSpace, showUnscanned, driveFree, driveUsed }, rootSize) {
  const items = [];
  if (showFreeSpace && driveFree > 0) items.push(specialItem(FREE_ID, 'free', 'spec.free', driveFree));
  const unscanned = driveUsed - rootSize;
  if (showUnscanned && driveUsed > 0 && unscanned > 0) {
    items.push(specialItem(UNSCANNED_ID, 'unscanned', 'spec.unscanned', unscanned));
  }
  return items;
}

// What the colour of a file row's tile depends on, as its item would have it.
const fileFacts = { isDir: false, size: 0, rule: null, agg: false };

// Rule verdicts, items and last tiles of one folder's rows, by row position,
// for the row last laid out there. What is built from a frozen row (stored
// rows are frozen and never change) is kept while that row stays in its
// place; the aggregate's item is built afresh each time, as its name
// follows the language.
class ItemCache {
  constructor(rows, parentId, parentPath, separator, ruleEngine) {
    this.parentId = parentId;
    this.parentPath = parentPath;
    this.separator = separator;
    this.ruleEngine = ruleEngine;
    this.ruleOf = ruleEngine.withSeparator(separator).childEvaluator(parentPath);
    this.filePrefix = fileId(parentId, '');
    this.rows = rows.slice();
    // 0 while unknown, else 1 + the verdict's place in verdictList.
    this.verdicts = new Int32Array(rows.length);
    this.verdictList = [];
    this.items = new Map();
    this.tiles = new Map();
  }

  // The row at i of `rows` now; what was built from the one there before is dropped.
  take(rows, i) {
    const row = rows[i];
    if (this.rows[i] !== row) {
      this.rows[i] = row;
      this.verdicts[i] = 0;
      this.items.delete(i);
      this.tiles.delete(i);
    }
    return row;
  }

  verdictOf(i) {
    const known = this.verdicts[i];
    if (known > 0) return this.verdictList[known - 1];
    const row = this.rows[i];
    const verdict = this.ruleOf(row.n);
    if (Object.isFrozen(row)) this.verdicts[i] = this.codeOf(verdict);
    return verdict;
  }

  codeOf(verdict) {
    let at = this.verdictList.indexOf(verdict);
    if (at < 0) at = this.verdictList.push(verdict) - 1;
    return at + 1;
  }

  itemOf(i) {
    const kept = this.items.get(i);
    if (kept) return kept;
    const row = this.rows[i];
    const item = rowItem(row, this.parentId, `${this.parentPath}${this.separator}${row.n}`, this.verdictOf(i));
    if (!item.agg && Object.isFrozen(row)) this.items.set(i, item);
    return item;
  }

  // True when the item of row i has the id, told without building it.
  isIdOf(i, id) {
    const row = this.rows[i];
    if (row.d) return id === folderId(row.idx);
    const prefix = this.filePrefix;
    return (
      typeof id === 'string' &&
      id.length === prefix.length + row.n.length &&
      id.startsWith(prefix) &&
      id.endsWith(row.n)
    );
  }

  // The fill colour of row i's tile at `depth`; a file's item is not built.
  colorOf(i, depth, theme) {
    const row = this.rows[i];
    if (row.d) return tileColor(this.itemOf(i), depth, theme);
    fileFacts.size = row.s;
    fileFacts.rule = this.verdictOf(i);
    fileFacts.agg = row.n === MORE_FILES_NAME;
    return tileColor(fileFacts, depth, theme);
  }
}

const itemCaches = new WeakMap();

// The item cache of a folder's rows, kept while its rows, their number, its
// id, its path (with its separator) and the rule engine stay the same.
export function itemCacheOf(rows, parentId, parentPath, separator, ruleEngine) {
  let cache = itemCaches.get(rows);
  const { length } = rows;
  if (
    !cache ||
    cache.rows.length !== length ||
    cache.parentId !== parentId ||
    cache.parentPath !== parentPath ||
    cache.separator !== separator ||
    cache.ruleEngine !== ruleEngine
  ) {
    cache = new ItemCache(rows, parentId, parentPath, separator, ruleEngine);
    itemCaches.set(rows, cache);
  }
  return cache;
}
