// Events arrive in emit order; after unlistening none arrives.
(async () => {
  const api = window.__VORNTIDE__;
  const ticks = [];
  const stopTicks = await api.event.listen('tick', (payload) => ticks.push(payload));
  await api.event.listen('done', async () => {
    await stopTicks();
    await api.event.listen('final', () => report({ ticks }));
    await api.invoke('after_unlisten', {});
  });
  await api.invoke('start_ticks', {});
})();
