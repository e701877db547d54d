#!/usr/bin/env node
// Treemap speed in headless Chromium: milliseconds per layout and per frame
// (hover redraw and pan redraw, pixels flushed) at 1100 × 750 CSS pixels.
// Run from web/: node bench/treemap.mjs
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { openCanvasPage } from '../e2e/treemapBrowser.js';

const entry = join(dirname(fileURLToPath(import.meta.url)), 'treemapBench.js');
const opened = await openCanvasPage({ entry, viewport: { width: 1100, height: 750 } });
try {
  const results = await opened.page.evaluate(() => window.__runBench());
  if (opened.errors.length > 0) throw new Error(opened.errors.join('\n'));
  const ms = (value) => value.toFixed(1).padStart(8);
  console.log('case                                   tiles  frames  layout ms  hover frame ms  pan frame ms');
  for (const { name, tiles, frames, layoutMs, frameMs, panMs } of results) {
    console.log(`${name.padEnd(38)} ${String(tiles).padStart(5)} ${String(frames).padStart(7)} ${ms(layoutMs)}   ${ms(frameMs)}       ${ms(panMs)}`);
  }
} finally {
  await opened.close();
}
