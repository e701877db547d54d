// Tells the test at every load that the page has loaded.
window.__VORNTIDE__.invoke('ready', {});
