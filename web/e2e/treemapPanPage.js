// Test page script: the benchmark's listing (1,000 folders and 50,000 files)
// drawn at once; the test pans and zooms it from outside.
import { TreemapRenderer } from '../src/renderer/index.js';
import { wideRootPage } from '../tests/helpers/listings.js';

const renderer = new TreemapRenderer(document.getElementById('treemap'));
renderer.store.reset('D:\\');
renderer.store.attach(wideRootPage({ folders: 1000, files: 50000 }));
renderer.schedule(true);
window.__treemap = renderer;
