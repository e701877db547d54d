// Drag regions: pressing the main button on an element that carries
// data-vorntide-drag-region moves the window; a double click toggles maximise.
(() => {
  'use strict';
  const attribute = 'data-vorntide-drag-region';
  window.addEventListener(
    'mousedown',
    (event) => {
      const api = window.__VORNTIDE__;
      const target = event.target;
      if (!api || event.button !== 0 || !(target instanceof Element) || !target.hasAttribute(attribute)) return;
      event.preventDefault();
      const operation = event.detail === 2 ? api.window.dragToggleMaximize : api.window.startDragging;
      operation().catch(() => {});
    },
    true,
  );
})();
