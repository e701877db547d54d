// A renderer on a recording canvas of the given parent size.
import { TreemapRenderer } from '../../src/renderer/TreemapRenderer.js';
import { fakeCanvas, installFakeContexts } from './canvas.js';

installFakeContexts();

export function rendererWith(pages, { width = 800, height = 600, rootName = pages[0]?.path ?? 'D:\\' } = {}) {
  const renderer = new TreemapRenderer(fakeCanvas(width, height));
  if (pages.length > 0) {
    renderer.store.reset(rootName);
    for (const page of pages) renderer.store.attach(page);
  }
  renderer.render();
  return renderer;
}

export function tileOf(renderer, id) {
  return renderer.itemById(id);
}

export function inside(inner, outer) {
  const EPS = 1e-9;
  return (
    inner.x >= outer.x - EPS &&
    inner.y >= outer.y - EPS &&
    inner.x + inner.w <= outer.x + outer.w + EPS &&
    inner.y + inner.h <= outer.y + outer.h + EPS
  );
}
