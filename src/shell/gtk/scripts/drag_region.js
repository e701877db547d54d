// Drag regions: dragging an element that carries data-vorntide-drag-region
// with the main button moves the window; a double click toggles maximise.
// The move starts once the pointer has moved a few pixels, not at the press:
// the window manager takes the pointer for a move, and would take the second
// press of a double click with it.
(() => {
  'use strict';
  const attribute = 'data-vorntide-drag-region';
  const dragDistance = 4;
  let press = null;

  const inDragRegion = (event) => event.target instanceof Element && event.target.hasAttribute(attribute);
  const moved = (event) =>
    Math.abs(event.screenX - press.x) >= dragDistance || Math.abs(event.screenY - press.y) >= dragDistance;

  window.addEventListener(
    'mousedown',
    (event) => {
      press = null;
      const api = window.__VORNTIDE__;
      if (!api || event.button !== 0 || !inDragRegion(event)) return;
      event.preventDefault();
      if (event.detail === 2) {
        api.window.dragToggleMaximize().catch(() => {});
      } else {
        press = { x: event.screenX, y: event.screenY };
      }
    },
    true,
  );
  window.addEventListener(
    'mousemove',
    (event) => {
      if (!press) return;
      if ((event.buttons & 1) === 0) {
        press = null;
        return;
      }
      if (!moved(event)) return;
      press = null;
      window.__VORNTIDE__.window.startDragging().catch(() => {});
    },
    true,
  );
  window.addEventListener(
    'mouseup',
    () => {
      press = null;
    },
    true,
  );
})();
