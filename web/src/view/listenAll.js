// Adds each handler of `handlers` (event name → function) to `target` and
// returns the function that removes them all again.
export function listenAll(target, handlers, options) {
  const entries = Object.entries(handlers);
  for (const [type, handler] of entries) target.addEventListener(type, handler, options);
  return () => {
    for (const [type, handler] of entries) target.removeEventListener(type, handler, options);
  };
}
