// The main window's view over a real renderer on a recording canvas, with
// stand-ins for the page's operations and component state.
import { act, createRef, useSyncExternalStore } from 'react';
import { vi } from 'vitest';
import { createListeners } from '../../kit/index.js';
import { createScanRecord } from '../../src/app/scanRecord.js';
import { TreemapRenderer } from '../../src/renderer/TreemapRenderer.js';
import { MainView } from '../../src/view/MainView.jsx';
import { installFakeContexts } from './canvas.js';
import { render } from './render.jsx';

installFakeContexts();

// Where the canvas sits in the window, in client coordinates.
export const CANVAS_BOX = { left: 10, top: 20, width: 800, height: 600 };

export function scanRecord(fields = {}) {
  return { ...createScanRecord(), ...fields };
}

// `refresh()` renders the view again, as a change of the page's store does.
function refresher() {
  const listeners = createListeners();
  let version = 0;
  return {
    subscribe: listeners.subscribe,
    getSnapshot: () => version,
    refresh() {
      version += 1;
      listeners.notify();
    },
  };
}

function Harness({ page }) {
  useSyncExternalStore(page.refresher.subscribe, page.refresher.getSnapshot);
  return (
    <MainView
      record={page.record}
      renderer={page.renderer}
      canvasRef={page.canvasRef}
      ops={page.ops}
      ui={{ ...page.ui }}
    />
  );
}

function stubOps(page) {
  const ops = {};
  for (const name of [
    'requestScan',
    'expandFolder',
    'collapseFolder',
    'undo',
    'redo',
    'exportReport',
    'openInExplorer',
    'copyText',
    'refreshDrives',
    'togglePaused',
    'stopScan',
  ]) {
    ops[name] = vi.fn();
  }
  ops.canExport = vi.fn(() => page.exportable);
  ops.collapseAll = vi.fn(() => {
    page.renderer.collapseAll();
    page.refresh();
  });
  ops.setStatus = vi.fn((key, params) => (page.record.status = { key, params }));
  ops.rerender = vi.fn(() => page.refresh());
  return ops;
}

// The component state's setters change `page.ui` and render again.
function stubUi(page, fields) {
  const set = (changes) => {
    Object.assign(page.ui, changes);
    page.refresh();
  };
  return {
    welcomeShown: false,
    drives: [],
    contextMenu: null,
    settingsOpen: false,
    address: '',
    hideWelcome: vi.fn(() => set({ welcomeShown: false })),
    setContextMenu: vi.fn((menu) => set({ contextMenu: menu })),
    openDrivePicker: vi.fn(),
    toggleSettings: vi.fn(() => set({ settingsOpen: !page.ui.settingsOpen })),
    closeSettings: vi.fn(() => set({ settingsOpen: false })),
    setAddress: vi.fn((text) => set({ address: text })),
    ...fields,
  };
}

// Renders the view, then creates the renderer on its canvas with the pages
// attached (like App at mount) and renders again with it.
// `exportable` is what the page's export check answers.
export function mountMainView({ pages = [], record = {}, ui = {}, exportable = false } = {}) {
  const changes = refresher();
  const page = {
    record: scanRecord(record),
    renderer: null,
    canvasRef: createRef(),
    refresher: changes,
    refresh: changes.refresh,
    exportable,
  };
  page.ops = stubOps(page);
  page.ui = stubUi(page, ui);
  const view = render(<Harness page={page} />);
  const canvas = page.canvasRef.current;
  Object.defineProperty(canvas.parentElement, 'clientWidth', { value: CANVAS_BOX.width });
  Object.defineProperty(canvas.parentElement, 'clientHeight', { value: CANVAS_BOX.height });
  canvas.getBoundingClientRect = () => ({
    ...CANVAS_BOX,
    right: CANVAS_BOX.left + CANVAS_BOX.width,
    bottom: CANVAS_BOX.top + CANVAS_BOX.height,
  });
  const renderer = new TreemapRenderer(canvas);
  if (pages.length > 0) {
    renderer.store.reset(pages[0].path);
    for (const listing of pages) renderer.store.attach(listing);
  }
  renderer.render();
  act(() => {
    page.renderer = renderer;
    page.refresh();
  });
  return {
    ...page,
    renderer,
    canvas,
    view,
    $: (selector) => view.container.querySelector(selector),
    $$: (selector) => [...view.container.querySelectorAll(selector)],
  };
}

// The client point at the middle of a laid-out tile.
export function clientPointOf(renderer, id) {
  const { x, y, w, h } = renderer.itemById(id).rect;
  return { clientX: CANVAS_BOX.left + x + w / 2, clientY: CANVAS_BOX.top + y + h / 2 };
}

export function mouse(target, type, init = {}) {
  const event = new MouseEvent(type, { bubbles: true, cancelable: true, ...init });
  act(() => target.dispatchEvent(event));
  return event;
}

export function key(target, keyName) {
  const event = new KeyboardEvent('keydown', { key: keyName, bubbles: true, cancelable: true });
  act(() => target.dispatchEvent(event));
  return event;
}
