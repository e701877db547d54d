// Mouse handling on the treemap canvas: hover with tooltip, click to expand,
// collapse or select, drag to pan, Ctrl+wheel to zoom, double-click to reset
// the view, and the context menu request.
import { listenAll } from './listenAll.js';
import { frameTipMarkup, hideTooltip, showTooltip, tileTipMarkup } from './tooltip.js';
import { selectionStatus } from './tileTexts.js';

// Beyond this many pixels (|dx| + |dy|) from the press a press becomes a pan.
export const DRAG_THRESHOLD = 4;
export const ZOOM_STEP = 1.15;
const MAIN_BUTTON = 0;

function rootSize(renderer) {
  const { store } = renderer;
  return store.get(store.rootIdx)?.size ?? 0;
}

// `live.current` holds the page's current { record, renderer, ops, ui };
// `tooltip` is the #tooltip element. Returns { detach, refresh }: `refresh`
// shows the tooltip again for what now lies under a pointer resting on the
// canvas (call it after each change of what the page shows).
export function attachCanvasPointer(canvas, tooltip, live, win = window) {
  let pointer = { x: 0, y: 0 };
  let pointerInside = false;
  const box = () => canvas.getBoundingClientRect();
  const canvasPoint = (event) => {
    const { left, top } = box();
    return { x: event.clientX - left, y: event.clientY - top };
  };

  function drag(event, state) {
    const { renderer } = live.current;
    const dx = event.clientX - state.lastX;
    const dy = event.clientY - state.lastY;
    if (Math.abs(event.clientX - state.downX) + Math.abs(event.clientY - state.downY) > DRAG_THRESHOLD)
      state.active = true;
    if (state.active) renderer.panBy(dx, dy);
    state.lastX = event.clientX;
    state.lastY = event.clientY;
  }

  // The tooltip's markup for what lies under the pointer, or null; marks it hovered.
  function hover() {
    const { renderer } = live.current;
    const { x, y } = canvasPoint({ clientX: pointer.x, clientY: pointer.y });
    const frame = renderer.bandAt(x, y);
    if (frame) {
      if (frame.id !== renderer.hoverBandId) {
        renderer.hoverBandId = frame.id;
        renderer.hoverId = null;
        renderer.schedule(true);
      }
      return frameTipMarkup(frame);
    }
    renderer.hoverBandId = null;
    const tile = renderer.pick(x, y);
    const id = tile?.item.id ?? null;
    if (id !== renderer.hoverId) {
      renderer.hoverId = id;
      renderer.schedule(true);
    }
    return tile ? tileTipMarkup(tile.item, rootSize(renderer)) : null;
  }

  // Hovers at the pointer; the tooltip stays hidden while a context menu is open.
  function hoverWithTooltip() {
    const markup = hover();
    if (markup === null || live.current.ui.contextMenu) hideTooltip(tooltip);
    else showTooltip(tooltip, markup, pointer, box());
  }

  function refresh() {
    if (pointerInside && !live.current.record.dragState && live.current.renderer) hoverWithTooltip();
  }

  function select(tile) {
    const { renderer, record, ops } = live.current;
    renderer.selectedId = tile?.item.id ?? null;
    renderer.schedule(true);
    record.selected = tile;
    if (tile) ops.setStatus(...selectionStatus(tile.item));
    ops.rerender();
  }

  const canvasHandlers = {
    mousemove(event) {
      pointer = { x: event.clientX, y: event.clientY };
      pointerInside = true;
      const state = live.current.record.dragState;
      if (state) drag(event, state);
      else hoverWithTooltip();
    },
    mousedown(event) {
      // A click reaches the canvas only after a press on it: a suppression
      // left by a pan released elsewhere ends here.
      live.current.record.suppressNextClick = false;
      if (event.button !== MAIN_BUTTON) return;
      const { clientX: x, clientY: y } = event;
      live.current.record.dragState = { downX: x, downY: y, lastX: x, lastY: y, active: false };
    },
    wheel(event) {
      if (!event.ctrlKey) return;
      event.preventDefault();
      const { x, y } = canvasPoint(event);
      live.current.renderer.zoomAt(event.deltaY < 0 ? ZOOM_STEP : 1 / ZOOM_STEP, x, y);
    },
    mouseleave() {
      pointerInside = false;
      const { renderer } = live.current;
      renderer.hoverId = null;
      renderer.hoverBandId = null;
      hideTooltip(tooltip);
      renderer.schedule(true);
    },
    click(event) {
      const { record, renderer, ops } = live.current;
      if (record.suppressNextClick) {
        record.suppressNextClick = false;
        return;
      }
      const { x, y } = canvasPoint(event);
      const frame = renderer.bandAt(x, y);
      if (frame) {
        hideTooltip(tooltip);
        ops.collapseFolder(frame.id);
        return;
      }
      const tile = renderer.pick(x, y);
      if (tile?.item.isDir && !tile.item.agg) ops.expandFolder(tile.item.id);
      else select(tile);
    },
    contextmenu(event) {
      event.preventDefault();
      const { renderer, ui } = live.current;
      const { x, y } = canvasPoint(event);
      const tile = renderer.pick(x, y);
      if (tile) hideTooltip(tooltip);
      ui.setContextMenu(tile ? { x, y, tile } : null);
    },
    dblclick(event) {
      const { x, y } = canvasPoint(event);
      if (!live.current.renderer.pick(x, y)) live.current.renderer.resetView();
    },
  };

  const onWindowMouseUp = () => {
    const { record } = live.current;
    if (record.dragState?.active) record.suppressNextClick = true;
    record.dragState = null;
  };

  // Not passive: the wheel handler prevents scrolling.
  const detachCanvas = listenAll(canvas, canvasHandlers, { passive: false });
  const detachWindow = listenAll(win, { mouseup: onWindowMouseUp });
  const detach = () => {
    detachCanvas();
    detachWindow();
  };
  return { detach, refresh };
}
