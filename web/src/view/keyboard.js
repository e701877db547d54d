// The main window's keys: Escape closes the Settings view, else the welcome
// overlay; Enter on the page opens the selected tile in Explorer.
import { listenAll } from './listenAll.js';

// Enter opens the selection only from the page itself: with the focus on
// the body (nothing focused) or on the canvas, never on a control.
function focusOnPage(doc) {
  const focused = doc.activeElement;
  return !focused || focused === doc.body || focused === doc.documentElement || focused.id === 'treemap';
}

// The Settings view closes on every Escape, also one that the update dialog
// took for itself; only the drive picker keeps its Escape to itself.
function onEscape({ record, ui }, doc, taken) {
  if (ui.settingsOpen) {
    if (!drivePickerOpen(doc)) ui.closeSettings();
    return;
  }
  if (!taken && ui.welcomeShown && !record.scanning) ui.hideWelcome();
}

function onEnter({ renderer, ops }, doc) {
  if (!focusOnPage(doc)) return;
  if (!renderer || renderer.selectedId === null) return;
  const tile = renderer.itemById(renderer.selectedId);
  if (tile) ops.openInExplorer(tile);
}

function drivePickerOpen(doc) {
  return doc.querySelector('#dlg-scan[open]') !== null;
}

// A key already taken (default prevented), or any key while a modal dialog is
// open, belongs to someone else.
function takenElsewhere(event, doc) {
  return event.defaultPrevented || doc.querySelector('dialog[open]') !== null;
}

// `live.current` holds the page's current { record, renderer, ops, ui }.
export function attachKeyboard(live, win = window) {
  return listenAll(win, {
    keydown(event) {
      const taken = takenElsewhere(event, win.document);
      if (event.key === 'Escape') onEscape(live.current, win.document, taken);
      else if (event.key === 'Enter' && !taken) onEnter(live.current, win.document);
    },
  });
}
