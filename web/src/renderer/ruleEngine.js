// The page's cleanup rules engine: user rules, then the built-in table; the
// longest matching pattern wins and the earlier rule keeps a tie.
import { BUILTIN_RULES } from './builtinRules.js';

const SEPARATOR = '\\';
const DRIVE_PLACEHOLDER = '?:';

// Trimmed, "/" turned into "\", every trailing "\" removed.
export function normalize(text) {
  let result = text.trim().replaceAll('/', SEPARATOR);
  let end = result.length;
  while (end > 0 && result[end - 1] === SEPARATOR) end -= 1;
  return result.slice(0, end);
}

// Whole-text match of already lower-cased texts, by UTF-16 code unit: "*" any
// run and "?" one unit, neither crossing "\". Failed (pattern, text) positions
// are remembered for the rest of the call.
function matchLowered(pattern, text) {
  let failed = null;
  const width = text.length + 1;

  function rec(start, textStart) {
    let p = start;
    let t = textStart;
    while (p < pattern.length && pattern[p] !== '*') {
      if (t === text.length) return false;
      const unit = pattern[p];
      if (unit === '?' ? text[t] === SEPARATOR : unit !== text[t]) return false;
      p += 1;
      t += 1;
    }
    if (p === pattern.length) return t === text.length;
    const key = p * width + t;
    failed ??= new Set();
    if (failed.has(key)) return false;
    for (let k = t; ; k += 1) {
      if (rec(p + 1, k)) return true;
      if (k === text.length || text[k] === SEPARATOR) break;
    }
    failed.add(key);
    return false;
  }

  return rec(0, 0);
}

// Case-insensitive whole-text wildcard match (full Unicode lower-casing).
export function wildcardMatch(pattern, text) {
  return matchLowered(pattern.toLowerCase(), text.toLowerCase());
}

function isWildcard(pattern) {
  const rest = pattern.startsWith(DRIVE_PLACEHOLDER) ? pattern.slice(DRIVE_PLACEHOLDER.length) : pattern;
  return rest.includes('*') || rest.includes('?');
}

function isUsableUserRule(rule) {
  return typeof rule === 'object' && rule !== null && typeof rule.pattern === 'string';
}

// A rule with its pattern prepared for comparison; none for an empty pattern.
function compile(rule) {
  const pattern = normalize(rule.pattern);
  if (pattern === '') return null;
  const { state, reason, action } = rule;
  return {
    verdict: Object.freeze({ state, reason, action }),
    lowered: pattern.toLowerCase(),
    score: pattern.length,
    withDrive: pattern.startsWith(DRIVE_PLACEHOLDER),
    wildcard: isWildcard(pattern),
    isPath: pattern.includes(SEPARATOR),
  };
}

function matches(compiled, { path, name }) {
  const { lowered } = compiled;
  if (!compiled.isPath) return compiled.wildcard ? matchLowered(lowered, name) : name === lowered;
  if (compiled.wildcard) return matchLowered(lowered, path);
  return path.startsWith(lowered) && (path.length === lowered.length || path[lowered.length] === SEPARATOR);
}

// A lower-cased path with its last component, as the rules compare them.
function comparable(path) {
  const lowered = path.toLowerCase();
  return { path: lowered, name: lowered.slice(lowered.lastIndexOf(SEPARATOR) + 1) };
}

// The path with its drive letter replaced by "?", when it has one.
function withDrivePlaceholder(path) {
  return path.length >= 2 && path[1] === ':' ? `?${path.slice(1)}` : path;
}

export class RuleEngine {
  // Elements that are not objects with a text pattern are left out; the others
  // are used as they are.
  constructor(userRules = []) {
    const usable = Array.isArray(userRules) ? userRules.filter(isUsableUserRule) : [];
    this.compiled = [...usable, ...BUILTIN_RULES].map(compile).filter(Boolean);
  }

  // The winning rule's state, reason and action for a path, or null.
  evaluate(path) {
    const normalized = normalize(path);
    const plain = comparable(normalized);
    let placeheld = null;
    let best = null;
    for (const compiled of this.compiled) {
      if (best && compiled.score <= best.score) continue;
      if (compiled.withDrive) placeheld ??= comparable(withDrivePlaceholder(normalized));
      if (matches(compiled, compiled.withDrive ? placeheld : plain)) best = compiled;
    }
    return best ? best.verdict : null;
  }
}
