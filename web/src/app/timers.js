// The page's three timers: listings and heap report while scanning, and the
// heartbeat for the page's whole life.
export const LISTING_REFRESH_MS = 2000;
export const HEARTBEAT_MS = 2000;
export const HEAP_REPORT_MS = 5000;

// Returns the function that stops them.
export function startPageTimers(page, clock = globalThis) {
  const whileScanning = (action) => () => {
    if (page.record.scanning) action();
  };
  const timers = [
    clock.setInterval(whileScanning(page.refreshListings), LISTING_REFRESH_MS),
    clock.setInterval(page.heartbeat, HEARTBEAT_MS),
    clock.setInterval(whileScanning(page.heapReport), HEAP_REPORT_MS),
  ];
  return () => {
    for (const timer of timers) clock.clearInterval(timer);
  };
}
