// Outside the desktop program a fixed tree stands in for a scan.
export const DEMO_ROOT = 'C:\\';

const DEMO_ROWS = [
  { n: 'Windows', d: true, s: 25_000_000_000 },
  { n: 'Users', d: true, s: 80_000_000_000 },
  { n: 'Program Files', d: true, s: 15_000_000_000 },
  { n: 'pagefile.sys', d: false, s: 8_500_000_000 },
  { n: 'hiberfil.sys', d: false, s: 12_000_000_000 },
  { n: 'swapfile.sys', d: false, s: 500_000_000 },
];

function demoRootPage() {
  return {
    idx: 0,
    path: DEMO_ROOT,
    s: DEMO_ROWS.reduce((total, row) => total + row.s, 0),
    files: 440_000,
    dirs: 800_000,
    done: true,
    denied: false,
    timed_out: false,
    items: DEMO_ROWS,
  };
}

// Shows the tree and sets the page globals `__demoFeed` (hands each of an
// array of scan events to `handleEvent`) and `__rd` (the renderer).
export function showDemoTree(ctx, handleEvent, globals = globalThis) {
  const { renderer } = ctx;
  ctx.ui.hideWelcome();
  renderer.store.reset(DEMO_ROOT);
  renderer.store.attach(demoRootPage());
  renderer.dataChanged();
  globals.__demoFeed = (events) => {
    for (const event of events) handleEvent(event);
  };
  globals.__rd = renderer;
}
