import { separatorOf, trimTrailing } from '../data/treeStore.js';

// The drive that holds a path: the one whose root is the longest prefix of
// it, compared lower-cased; the first of equal prefixes wins.
function prefixOf(root) {
  const separator = separatorOf(root);
  return trimTrailing(root, separator).toLowerCase() + separator;
}

export function driveOfPath(drives, path) {
  const lowered = String(path).toLowerCase();
  let best = null;
  let bestLength = -1;
  for (const drive of drives ?? []) {
    if (typeof drive?.root !== 'string') continue;
    const prefix = prefixOf(drive.root);
    const holds = lowered === prefix.slice(0, -1) || lowered.startsWith(prefix);
    if (holds && prefix.length > bestLength) {
      best = drive;
      bestLength = prefix.length;
    }
  }
  return best;
}
