export { TreemapRenderer } from './TreemapRenderer.js';
