// Test page script: draws the generated drive in the theme named by the query.
import { TreemapRenderer } from '../src/renderer/index.js';
import { systemDrivePages } from './treemapFixture.js';

const theme = new URLSearchParams(window.location.search).get('theme') === 'light' ? 'light' : 'dark';
document.body.style.background = theme === 'light' ? '#f2f4f7' : '#14181d';
const renderer = new TreemapRenderer(document.getElementById('treemap'));
const scan = systemDrivePages();
renderer.setTheme(theme);
renderer.store.reset(scan.rootName);
for (const page of scan.pages) renderer.store.attach(page);
renderer.setUserRules([{ pattern: 'Downloads', state: 'green', reason: 'old downloads', action: 'review' }]);
renderer.showFreeSpace = true;
renderer.showUnscanned = true;
renderer.setDriveInfo(scan.drive.used, scan.drive.free);
for (const id of scan.expand) renderer.expandDir(id);
renderer.hoverId = scan.hoverId;
renderer.selectedId = scan.selectedId;
renderer.schedule(true);
window.__treemap = renderer;
