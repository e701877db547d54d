// Attribute that makes an element a drag region of its window; the shell's page
// script moves the window when such an element is dragged and toggles maximise
// on its double click.
export const DRAG_REGION_ATTR = 'data-vorntide-drag-region';

export function isMacLike(navigator = globalThis.navigator) {
  if (!navigator) return false;
  const userAgent = String(navigator.userAgent ?? '');
  return userAgent.includes('Macintosh') && (navigator.maxTouchPoints ?? 0) < 2;
}
