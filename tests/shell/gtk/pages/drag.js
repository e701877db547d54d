// The whole page is a drag region; the test drags it once it is ready.
window.__VORNTIDE__.invoke('ready', {});
