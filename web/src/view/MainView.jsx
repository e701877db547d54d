// What the main window shows below its title bar, and the mouse and keyboard
// handling around the treemap.
import { useEffect, useRef } from 'react';
import { useLatest } from '../../kit/index.js';
import { attachCanvasPointer } from './canvasPointer.js';
import { ContextMenu } from './ContextMenu.jsx';
import { Crumbbar } from './Crumbbar.jsx';
import { attachKeyboard } from './keyboard.js';
import { StatusBar } from './StatusBar.jsx';
import { Toolbar } from './Toolbar.jsx';
import { Welcome } from './Welcome.jsx';
import { attachWindowEvents } from './windowEvents.js';

// Attaches the canvas, window and keyboard handlers once the renderer exists;
// they read the page's latest props through `live`. After every render the
// tooltip follows what now lies under the pointer.
function useInteraction(page, canvasRef, tooltipRef) {
  const live = useLatest(page);
  const pointer = useRef(null);
  const { renderer } = page;
  useEffect(() => {
    if (!renderer) return undefined;
    pointer.current = attachCanvasPointer(canvasRef.current, tooltipRef.current, live);
    const detachers = [pointer.current.detach, attachWindowEvents(live), attachKeyboard(live)];
    return () => {
      pointer.current = null;
      detachers.forEach((detach) => detach());
    };
  }, [renderer, canvasRef, tooltipRef, live]);
  useEffect(() => pointer.current?.refresh());
}

export function MainView({ record, renderer, canvasRef, ops, ui }) {
  const tooltipRef = useRef(null);
  const page = { record, renderer, ops, ui };
  useInteraction(page, canvasRef, tooltipRef);
  return (
    <>
      <Toolbar {...page} />
      <Crumbbar renderer={renderer} ops={ops} />
      <div id="canvas-wrap">
        <canvas id="treemap" ref={canvasRef} />
        {ui.welcomeShown && <Welcome record={record} ops={ops} ui={ui} />}
        <div id="tooltip" ref={tooltipRef} style={{ display: 'none' }} />
        {ui.contextMenu && renderer && (
          <ContextMenu menu={ui.contextMenu} canvasRef={canvasRef} renderer={renderer} ops={ops} ui={ui} />
        )}
      </div>
      <StatusBar record={record} ops={ops} />
      <div id="toasts" aria-live="polite" />
    </>
  );
}
