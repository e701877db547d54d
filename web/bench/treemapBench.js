// Bundled into the canvas test page by bench/treemap.mjs: times layouts and
// frames of a wide root and of a deep chain of expanded folders, each beside
// a reference in the same run: the plain layout of tests/helpers for the
// layout, a drawing made afresh for a pan, and the plain drawing of e2e (one
// fill and one outline call per frame and tile) for a drawing made afresh.
import { referenceCanvas } from '../e2e/treemapReference.js';
import { TreemapRenderer } from '../src/renderer/index.js';
import { deepChainPages, wideRootPage } from '../tests/helpers/listings.js';
import { referenceLayout } from '../tests/helpers/referenceLayout.js';

const REPEATS = 15;
const ZOOM_STEP = 1.1;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function elapsed(action) {
  const start = performance.now();
  action();
  return performance.now() - start;
}

// Median milliseconds of each action, the actions taking turns.
function timesOf(...actions) {
  const times = actions.map(() => []);
  for (let i = 0; i < REPEATS; i += 1) {
    actions.forEach((action, at) => times[at].push(elapsed(action)));
  }
  return times.map(median);
}

// A frame is finished once its pixels can be read back.
function flush(renderer) {
  renderer.ctx.getImageData(0, 0, 1, 1);
}

function measure(name, renderer, listing) {
  const { width, height } = renderer.area();
  const [layoutMs, referenceMs] = timesOf(
    () => renderer.layout(),
    () => referenceLayout(renderer, width, height),
  );
  // A listing attached again is a new one: its rows are sorted afresh.
  const firstLayoutMs = median(
    Array.from({ length: REPEATS }, () => {
      renderer.store.attach(listing);
      return elapsed(() => renderer.layout());
    }),
  );
  renderer.render();
  flush(renderer);
  let hover = 0;
  const [frameMs] = timesOf(() => {
    hover = (hover + 1) % renderer.items.length;
    renderer.hoverId = renderer.items[hover].item.id;
    renderer.schedule(true);
    flush(renderer);
  });
  renderer.hoverId = null;
  let zoomIn = false;
  const [panMs, freshMs, zoomMs, plainDrawMs] = timesOf(
    () => {
      renderer.panBy(3, 2);
      flush(renderer);
    },
    () => {
      renderer.bg.drawnView = null;
      renderer.schedule(true);
      flush(renderer);
    },
    () => {
      zoomIn = !zoomIn;
      renderer.zoomAt(zoomIn ? ZOOM_STEP : 1 / ZOOM_STEP, width / 2, height / 2);
      flush(renderer);
    },
    () => referenceCanvas(renderer).getContext('2d').getImageData(0, 0, 1, 1),
  );
  return {
    name,
    tiles: renderer.items.length,
    frames: renderer.bands.length,
    layoutMs,
    referenceMs,
    firstLayoutMs,
    frameMs,
    panMs,
    freshMs,
    zoomMs,
    plainDrawMs,
  };
}

function wideRoot(canvas) {
  const renderer = new TreemapRenderer(canvas);
  const listing = wideRootPage({ folders: 1000, files: 50000 });
  renderer.store.reset('D:\\');
  renderer.store.attach(listing);
  return measure('root: 1,000 folders + 50,000 files', renderer, listing);
}

function deepChain(canvas) {
  const renderer = new TreemapRenderer(canvas);
  const { pages, chainIds } = deepChainPages({ levels: 20, files: 400 });
  renderer.store.reset('D:\\');
  for (const page of pages) renderer.store.attach(page);
  for (const id of chainIds) renderer.expandDir(id);
  return measure('20 expanded levels, 400 files each', renderer, pages.at(-1));
}

window.__runBench = () => {
  const canvas = document.getElementById('treemap');
  return [wideRoot(canvas), deepChain(canvas)];
};
