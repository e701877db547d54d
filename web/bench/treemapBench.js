// Bundled into the canvas test page by bench/treemap.mjs: times layouts and
// frames of a wide root and of a deep chain of expanded folders.
import { TreemapRenderer } from '../src/renderer/index.js';
import { deepChainPages, wideRootPage } from '../tests/helpers/listings.js';

const REPEATS = 15;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function timeOf(action) {
  const times = [];
  for (let i = 0; i < REPEATS; i += 1) {
    const start = performance.now();
    action();
    times.push(performance.now() - start);
  }
  return median(times);
}

// A frame is finished once its pixels can be read back.
function flush(renderer) {
  renderer.ctx.getImageData(0, 0, 1, 1);
}

function measure(name, renderer) {
  const layoutMs = timeOf(() => renderer.layout());
  renderer.render();
  flush(renderer);
  let hover = 0;
  const frameMs = timeOf(() => {
    hover = (hover + 1) % renderer.items.length;
    renderer.hoverId = renderer.items[hover].item.id;
    renderer.schedule(true);
    flush(renderer);
  });
  const panMs = timeOf(() => {
    renderer.panBy(3, 2);
    flush(renderer);
  });
  return { name, tiles: renderer.items.length, frames: renderer.bands.length, layoutMs, frameMs, panMs };
}

function wideRoot(canvas) {
  const renderer = new TreemapRenderer(canvas);
  renderer.store.reset('D:\\');
  renderer.store.attach(wideRootPage({ folders: 1000, files: 50000 }));
  return measure('root: 1,000 folders + 50,000 files', renderer);
}

function deepChain(canvas) {
  const renderer = new TreemapRenderer(canvas);
  const { pages, chainIds } = deepChainPages({ levels: 20, files: 400 });
  renderer.store.reset('D:\\');
  for (const page of pages) renderer.store.attach(page);
  for (const id of chainIds) renderer.expandDir(id);
  return measure('20 expanded levels, 400 files each', renderer);
}

window.__runBench = () => {
  const canvas = document.getElementById('treemap');
  return [wideRoot(canvas), deepChain(canvas)];
};
