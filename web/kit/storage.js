// Local storage access that never throws: an unreadable storage holds nothing,
// a failed write is dropped.

export function pageStorage(scope = globalThis) {
  try {
    return scope.localStorage ?? null;
  } catch {
    return null;
  }
}

export function readStored(storage, key) {
  try {
    return storage?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

export function writeStored(storage, key, value) {
  try {
    storage?.setItem(key, value);
  } catch {
    // The value still applies for this page's life.
  }
}
