// The page's cleanup rules engine: user rules, then the built-in table; the
// longest matching pattern wins and the earlier rule keeps a tie.
import { BUILTIN_RULES } from './builtinRules.js';

const WINDOWS = '\\';
const POSIX = '/';
const DRIVE_PLACEHOLDER = '?:';

// Trimmed, `foreign` (when given) turned into `separator`, every trailing
// separator removed.
function normalizeWith(text, separator, foreign) {
  let result = text.trim();
  if (foreign && result.includes(foreign)) result = result.replaceAll(foreign, separator);
  let end = result.length;
  while (end > 0 && result[end - 1] === separator) end -= 1;
  return end === result.length ? result : result.slice(0, end);
}

// Trimmed, "/" turned into "\", every trailing "\" removed.
export function normalize(text) {
  return normalizeWith(text, WINDOWS, POSIX);
}

// Whole-text match of already lower-cased texts, by UTF-16 code unit: "*" any
// run and "?" one unit, neither crossing `separator` (none: both cross
// anything). Failed (pattern, text) positions are remembered for the rest of
// the call.
function matchLowered(pattern, text, separator = WINDOWS) {
  let failed = null;
  const width = text.length + 1;

  function rec(start, textStart) {
    let p = start;
    let t = textStart;
    while (p < pattern.length && pattern[p] !== '*') {
      if (t === text.length) return false;
      const unit = pattern[p];
      if (unit === '?' ? text[t] === separator : unit !== text[t]) return false;
      p += 1;
      t += 1;
    }
    if (p === pattern.length) return t === text.length;
    const key = p * width + t;
    failed ??= new Set();
    if (failed.has(key)) return false;
    for (let k = t; ; k += 1) {
      if (rec(p + 1, k)) return true;
      if (k === text.length || text[k] === separator) break;
    }
    failed.add(key);
    return false;
  }

  return rec(0, 0);
}

// Case-insensitive whole-text wildcard match (full Unicode lower-casing) of a
// path, in which "*" and "?" never cross "\\".
export function wildcardMatch(pattern, text) {
  return matchLowered(pattern.toLowerCase(), text.toLowerCase());
}

// The same match of a single name: "*" and "?" cross any character.
export function nameMatch(pattern, name) {
  return matchLowered(pattern.toLowerCase(), name.toLowerCase(), null);
}

function isWildcard(pattern) {
  const rest = pattern.startsWith(DRIVE_PLACEHOLDER) ? pattern.slice(DRIVE_PLACEHOLDER.length) : pattern;
  return rest.includes('*') || rest.includes('?');
}

function isUsableUserRule(rule) {
  return typeof rule === 'object' && rule !== null && typeof rule.pattern === 'string';
}

// How many leading characters of a rule's literal start key its index.
const HEAD_KEY = 4;

// The start of a pattern that a matching text repeats to the letter: all of
// it, or a wildcard pattern up to its first "*" or "?" after the drive
// placeholder (compared texts carry that "?" too).
function literalHead(pattern, wildcard, withDrive) {
  if (!wildcard) return pattern;
  const from = withDrive ? DRIVE_PLACEHOLDER.length : 0;
  const rest = pattern.slice(from).search(/[*?]/);
  return pattern.slice(0, from + rest);
}

// How paths are written: their separator, and the other one that patterns
// (and, under Windows, paths) may use in its place.
const SYNTAXES = {
  [WINDOWS]: { separator: WINDOWS, foreign: POSIX, pathForeign: POSIX },
  // A POSIX name may hold "\\": paths are taken as they are.
  [POSIX]: { separator: POSIX, foreign: WINDOWS, pathForeign: null },
};

// A rule with its pattern prepared for comparison; none for an empty pattern.
// `order` is the rule's place, which decides ties.
function compile(rule, order, { separator, foreign }) {
  const pattern = normalizeWith(rule.pattern, separator, foreign);
  if (pattern === '') return null;
  const { state, reason, action } = rule;
  const lowered = pattern.toLowerCase();
  const withDrive = pattern.startsWith(DRIVE_PLACEHOLDER);
  const wildcard = isWildcard(pattern);
  return {
    verdict: Object.freeze({ state, reason, action }),
    lowered,
    head: literalHead(lowered, wildcard, withDrive),
    score: pattern.length,
    order,
    withDrive,
    wildcard,
    isPath: pattern.includes(separator),
    separator,
  };
}

function matches(compiled, text) {
  const { lowered, separator } = compiled;
  if (compiled.wildcard) return text.startsWith(compiled.head) && matchLowered(lowered, text, separator);
  if (!compiled.isPath) return text === lowered;
  return text.startsWith(lowered) && (text.length === lowered.length || text[lowered.length] === separator);
}

// True when a rule that matches would beat the best so far: a longer
// pattern, or as long and earlier.
function beats(compiled, best) {
  return !best || compiled.score > best.score || (compiled.score === best.score && compiled.order < best.order);
}

function bestIn(rules, text, best) {
  let winner = best;
  for (const rule of rules) {
    if (beats(rule, winner) && matches(rule, text)) winner = rule;
  }
  return winner;
}

// Rules that compare the same text, grouped by the first characters that
// text must start with; only the rules of the text's group and those with a
// shorter literal start are tried.
class HeadIndex {
  constructor() {
    this.byKey = new Map();
    this.keyStarts = new Set();
    this.unkeyed = [];
  }

  add(rule) {
    if (rule.head.length < HEAD_KEY) {
      this.unkeyed.push(rule);
      return;
    }
    const key = rule.head.slice(0, HEAD_KEY);
    this.keyStarts.add(key.charCodeAt(0));
    const group = this.byKey.get(key);
    if (group) group.push(rule);
    else this.byKey.set(key, [rule]);
  }

  *[Symbol.iterator]() {
    yield* this.unkeyed;
    for (const group of this.byKey.values()) yield* group;
  }

  // The better of `best` and the rules here that match the text.
  best(text, best) {
    const keyed = this.keyStarts.has(text.charCodeAt(0));
    const group = keyed ? this.byKey.get(text.slice(0, HEAD_KEY)) : undefined;
    return bestIn(this.unkeyed, text, group ? bestIn(group, text, best) : best);
  }
}

// A lower-cased path with its last component, as the rules compare them.
function comparable(path, separator) {
  const lowered = path.toLowerCase();
  return { path: lowered, name: lowered.slice(lowered.lastIndexOf(separator) + 1) };
}

function hasDrive(path) {
  return path.length >= 2 && path[1] === ':';
}

// The path with its drive letter replaced by "?".
function withDrivePlaceholder(path) {
  return `?${path.slice(1)}`;
}

export class RuleEngine {
  // Elements that are not objects with a text pattern are left out; the others
  // are used as they are. Rules are indexed by the text they compare: the
  // path or its last component, each as is or with the drive placeholder.
  // Paths are written with `separator`: "\\" (Windows, where "/" is taken for
  // it too) or "/" (POSIX, where names may hold "\\"); patterns may use either.
  constructor(userRules = [], separator = WINDOWS) {
    this.userRules = userRules;
    this.syntax = SYNTAXES[separator];
    this.siblings = new Map([[separator, this]]);
    const usable = Array.isArray(userRules) ? userRules.filter(isUsableUserRule) : [];
    this.indexes = {
      path: new HeadIndex(),
      name: new HeadIndex(),
      drivePath: new HeadIndex(),
      driveName: new HeadIndex(),
    };
    const compiled = [...usable, ...BUILTIN_RULES].map((rule, order) => compile(rule, order, this.syntax));
    for (const rule of compiled.filter(Boolean)) {
      const text = rule.isPath ? 'Path' : 'Name';
      this.indexes[rule.withDrive ? `drive${text}` : text.toLowerCase()].add(rule);
    }
  }

  // The engine with the same rules for paths written with `separator`.
  withSeparator(separator) {
    let sibling = this.siblings.get(separator);
    if (!sibling) {
      sibling = new RuleEngine(this.userRules, separator);
      sibling.siblings = this.siblings;
      this.siblings.set(separator, sibling);
    }
    return sibling;
  }

  // The winning rule's state, reason and action for a path, or null.
  evaluate(path) {
    const { separator, pathForeign } = this.syntax;
    const normalized = normalizeWith(path, separator, pathForeign);
    const plain = comparable(normalized, separator);
    const placeheld = hasDrive(normalized) ? comparable(withDrivePlaceholder(normalized), separator) : plain;
    const { indexes } = this;
    let best = indexes.path.best(plain.path, null);
    best = indexes.name.best(plain.name, best);
    best = indexes.drivePath.best(placeheld.path, best);
    best = indexes.driveName.best(placeheld.name, best);
    return best ? best.verdict : null;
  }

  // The verdict for each child of a folder: a function of the child's name
  // that answers what evaluate gives for the folder's path, the separator and
  // the name. What depends on the folder alone is worked out once: path rules
  // that hold for every child, and those that name one child exactly.
  childEvaluator(folder) {
    const { separator, pathForeign } = this.syntax;
    // Texts that normalising would change take the whole way.
    const changedByNormalizing = (text) => pathForeign !== null && text.includes(pathForeign);
    if (folder === '' || changedByNormalizing(folder) || folder.trimStart() !== folder) {
      return (name) => this.evaluate(`${folder}${separator}${name}`);
    }
    const plain = folder.toLowerCase();
    const held = hasDrive(`${folder}${separator}`) ? withDrivePlaceholder(folder).toLowerCase() : plain;
    const shares = [
      folderShare(this.indexes.path, plain, separator),
      folderShare(this.indexes.drivePath, held, separator),
    ];
    const forAll = shares.reduce(
      (best, share) => (share.forAll && beats(share.forAll, best) ? share.forAll : best),
      null,
    );
    const { name: names, driveName: driveNames } = this.indexes;
    return (name) => {
      if (name === '' || name.includes(separator) || changedByNormalizing(name) || name.trimEnd() !== name) {
        return this.evaluate(`${folder}${separator}${name}`);
      }
      const lowered = name.toLowerCase();
      let best = forAll;
      for (const share of shares) {
        const exact = share.byName.get(lowered);
        if (exact && beats(exact, best)) best = exact;
        for (const { rule, nameStart } of share.wildcards) {
          const path = `${share.folder}${separator}${lowered}`;
          if (lowered.startsWith(nameStart) && beats(rule, best) && matchLowered(rule.lowered, path, separator)) {
            best = rule;
          }
        }
      }
      best = driveNames.best(lowered, names.best(lowered, best));
      return best ? best.verdict : null;
    };
  }
}

// The start a child's name must have for the child's path to start with a
// rule's literal start `head`; null when no child's path can.
function childNameStart(head, childStart, separator) {
  if (childStart.startsWith(head)) return '';
  if (!head.startsWith(childStart)) return null;
  const nameStart = head.slice(childStart.length);
  // A start that runs into a deeper folder fits no child's name.
  return nameStart.includes(separator) ? null : nameStart;
}

// The path rules of an index as they bear on the children of a folder
// (lower-cased path as the index compares it): the best plain rule that
// every child matches, the best plain rule per child name it matches alone,
// and the wildcard rules whose literal start a child's path can have, each
// with the start a child's name must have.
function folderShare(index, folder, separator) {
  const childStart = `${folder}${separator}`;
  const share = { folder, forAll: null, byName: new Map(), wildcards: [] };
  for (const rule of index) {
    if (rule.wildcard) {
      const nameStart = childNameStart(rule.head, childStart, separator);
      if (nameStart !== null) share.wildcards.push({ rule, nameStart });
    } else if (childStart.startsWith(`${rule.lowered}${separator}`)) {
      if (beats(rule, share.forAll)) share.forAll = rule;
    } else if (rule.lowered.startsWith(childStart)) {
      const name = rule.lowered.slice(childStart.length);
      if (!name.includes(separator) && beats(rule, share.byName.get(name))) share.byName.set(name, rule);
    }
  }
  return share;
}
