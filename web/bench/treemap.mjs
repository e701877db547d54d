#!/usr/bin/env node
// Treemap speed in headless Chromium at 1100 × 750 CSS pixels, in
// milliseconds (medians), each beside a reference timed in the same run:
// layout, and the first layout of a newly attached listing, each against
// the plain layout of tests/helpers, a hover redraw, a pan redraw against a
// drawing made afresh, and a zoom step (always drawn afresh) against the
// plain drawing of one fill and one outline call per frame and tile.
// Run from web/: node bench/treemap.mjs
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { closeBrowser } from '../e2e/chromium.js';
import { openCanvasPage } from '../e2e/treemapBrowser.js';

const entry = join(dirname(fileURLToPath(import.meta.url)), 'treemapBench.js');
const opened = await openCanvasPage({ entry, viewport: { width: 1100, height: 750 } });
try {
  const results = await opened.page.evaluate(() => window.__runBench());
  if (opened.errors.length > 0) throw new Error(opened.errors.join('\n'));
  const ms = (value) => value.toFixed(1).padStart(7);
  const ratio = (value, reference) => (value / reference).toFixed(2).padStart(6);
  console.log(
    'case                                 tiles frames | layout   plain  ratio  first  ratio | hover |    pan  fresh  ratio |   zoom  plain  ratio',
  );
  for (const r of results) {
    console.log(
      `${r.name.padEnd(36)} ${String(r.tiles).padStart(5)} ${String(r.frames).padStart(6)} |` +
        `${ms(r.layoutMs)} ${ms(r.referenceMs)} ${ratio(r.layoutMs, r.referenceMs)} ${ms(r.firstLayoutMs)} ${ratio(r.firstLayoutMs, r.referenceMs)} |` +
        `${ms(r.frameMs)} |${ms(r.panMs)} ${ms(r.freshMs)} ${ratio(r.panMs, r.freshMs)} |` +
        `${ms(r.zoomMs)} ${ms(r.plainDrawMs)} ${ratio(r.zoomMs, r.plainDrawMs)}`,
    );
  }
} finally {
  await opened.close();
  await closeBrowser();
}
