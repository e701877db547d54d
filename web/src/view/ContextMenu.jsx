// The context menu of one tile, kept inside the canvas.
import { useLayoutEffect, useRef } from 'react';
import { formatBytes } from '../../kit/index.js';
import { tr } from '../i18n/pageI18n.js';
import { keptInCanvas } from './canvasPlacement.js';

// Entries in order; `folders` marks those shown for folder tiles only.
const ENTRIES = [
  { act: 'open', label: 'ctx.open', run: (tile, ops) => ops.openInExplorer(tile) },
  { act: 'copy-path', label: 'ctx.copyPath', run: (tile, ops) => ops.copyText(tile.item.path) },
  { act: 'copy-name', label: 'ctx.copyName', run: (tile, ops) => ops.copyText(tile.item.name) },
  { act: 'rescan', label: 'ctx.rescan', folders: true, run: (tile, ops) => ops.requestScan(tile.item.path) },
];

// Moves the laid-out menu from the pointer as far as it needs to stay inside
// the canvas. Measured at the canvas's top left, where its width is not squeezed.
function usePlacement(menu, canvasRef) {
  const ref = useRef(null);
  useLayoutEffect(() => {
    const element = ref.current;
    const canvas = canvasRef.current.getBoundingClientRect();
    element.style.left = '0px';
    element.style.top = '0px';
    element.style.left = `${keptInCanvas(menu.x, element.offsetWidth, canvas.width)}px`;
    element.style.top = `${keptInCanvas(menu.y, element.offsetHeight, canvas.height)}px`;
  }, [menu, canvasRef]);
  return ref;
}

// `menu` is { x, y, tile } in canvas coordinates.
export function ContextMenu({ menu, canvasRef, renderer, ops, ui }) {
  const ref = usePlacement(menu, canvasRef);
  const { tile } = menu;
  const entries = ENTRIES.filter((entry) => !entry.folders || tile.item.isDir);
  const onClick = (event) => {
    const element = event.target.closest('.mi');
    const entry = ENTRIES.find((candidate) => candidate.act === element?.dataset.act);
    if (!entry) return;
    ui.setContextMenu(null);
    entry.run(tile, ops);
    renderer.schedule(true);
  };
  return (
    <div id="ctxmenu" ref={ref} onClick={onClick}>
      {entries.map((entry) => (
        <div key={entry.act} className="mi" data-act={entry.act}>
          {tr(entry.label)}
        </div>
      ))}
      <div className="mi-sep" />
      <div className="mi disabled">
        <span className="mi-name-text">{tile.item.name}</span>
        <span className="mi-name-size">{` · ${formatBytes(tile.item.size)}`}</span>
      </div>
    </div>
  );
}
