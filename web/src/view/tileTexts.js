// Texts shown for a tile in the tooltip and the status line.
import { formatBytes } from '../../kit/index.js';
import { tr } from '../i18n/pageI18n.js';

export function filesText(files) {
  return files === 1 ? tr('unit.file', { n: 1 }) : tr('unit.files', { n: files.toLocaleString() });
}

// " · " and the files text when there are files, else nothing.
function filesSuffix(item) {
  return item.files > 0 ? ` · ${filesText(item.files)}` : '';
}

// The size, followed by the files suffix.
export function sizeAndFiles(item) {
  return formatBytes(item.size) + filesSuffix(item);
}

// The status line of a selected tile.
export function selectionStatus(item) {
  return ['sel.statusLine', { p: item.path, s: formatBytes(item.size), f: filesSuffix(item) }];
}
