// Window-wide handlers of the main view: size and visibility changes redraw
// the treemap, and any click or a loss of focus closes the context menu.
import { listenAll } from './listenAll.js';

// `live.current` holds the page's current { renderer, ui }.
export function attachWindowEvents(live, win = window) {
  const redraw = () => live.current.renderer.schedule(true);
  const closeMenu = () => {
    const { ui } = live.current;
    if (ui.contextMenu) ui.setContextMenu(null);
  };
  const detachWindow = listenAll(win, {
    resize: () => live.current.renderer.invalidateLayout(),
    focus: redraw,
    click: closeMenu,
    blur: closeMenu,
  });
  const detachDocument = listenAll(win.document, {
    visibilitychange: () => {
      if (win.document.visibilityState === 'visible') redraw();
    },
  });
  return () => {
    detachWindow();
    detachDocument();
  };
}
