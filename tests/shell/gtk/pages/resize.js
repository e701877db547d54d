// Waits for the size the test sets.
(async () => {
  const api = window.__VORNTIDE__;
  await api.event.listen('window-resized', (size) => {
    if (size.width === 640 && size.height === 480) report({ size });
  });
  await api.invoke('resize_me', {});
})();
