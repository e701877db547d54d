// Opens the treemap's canvas test page (e2e/treemap.html) with a script
// bundled from the given entry.
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { openTestPage } from './testPage.js';

export const TREEMAP_PAGE_ENTRY = join(dirname(fileURLToPath(import.meta.url)), 'treemapPage.js');

export function openCanvasPage({
  entry = TREEMAP_PAGE_ENTRY,
  query = '',
  viewport = { width: 900, height: 600 },
} = {}) {
  return openTestPage({ html: 'treemap.html', entry, query, viewport });
}
