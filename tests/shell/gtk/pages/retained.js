// Subscribes after retained and plain events were sent, then asks for one more of each.
(async () => {
  const api = window.__VORNTIDE__;
  const state = [];
  const plain = [];
  await api.event.listen('plain', (payload) => plain.push(payload));
  await api.event.listen('state', (payload) => {
    state.push(payload);
    if (payload.n === 3) report({ state, plain });
  });
  await api.invoke('emit_after', {});
})();
