// Test page script: the benchmark's listing (1,000 folders and 50,000 files)
// drawn at once, and a chain of expanded folders; the tests pan and zoom
// them from outside and compare them with the plain reference drawing.
import { TreemapRenderer } from '../src/renderer/index.js';
import { deepChainPages, wideRootPage } from '../tests/helpers/listings.js';
import { referenceCanvas } from './treemapReference.js';

const renderer = new TreemapRenderer(document.getElementById('treemap'));
renderer.store.reset('D:\\');
renderer.store.attach(wideRootPage({ folders: 1000, files: 50000 }));
renderer.schedule(true);
window.__treemap = renderer;
window.__referenceCanvas = referenceCanvas;

// Shows the chain of expanded folders instead of the wide root.
window.__showDeepChain = () => {
  const { pages, chainIds } = deepChainPages({ levels: 20, files: 400 });
  renderer.store.reset('D:\\');
  for (const page of pages) renderer.store.attach(page);
  for (const id of chainIds) renderer.expandDir(id);
};
