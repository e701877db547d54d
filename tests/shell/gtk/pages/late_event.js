// Answers the event sent just before the exit request with a command.
(async () => {
  const api = window.__VORNTIDE__;
  await api.event.listen('last', (payload) => {
    api.invoke('answer', { payload });
  });
  await api.invoke('emit_then_exit', {});
})();
