// The main window's notices: each appears in #toasts, shows on the next
// animation frame, fades after its lifetime and is removed once faded.
export const NOTICE_LIFETIME_MS = 3500;
export const NOTICE_FADE_MS = 200;

export function toast(kind, text, doc = document) {
  const stack = doc.getElementById('toasts');
  if (!stack) return;
  const notice = doc.createElement('div');
  notice.className = `toast ${kind}`;
  notice.textContent = text;
  stack.append(notice);
  requestAnimationFrame(() => notice.classList.add('show'));
  setTimeout(() => {
    notice.classList.remove('show');
    setTimeout(() => notice.remove(), NOTICE_FADE_MS);
  }, NOTICE_LIFETIME_MS);
}
