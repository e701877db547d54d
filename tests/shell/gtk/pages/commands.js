// Commands: answers, rejections, an unknown command, an answer from another thread, a dropped call.
(async () => {
  const api = window.__VORNTIDE__;
  report({
    echo: await settle(api.invoke('echo', { value: 42, text: 'ü' })),
    fail: await settle(api.invoke('fail', {})),
    missing: await settle(api.invoke('missing', {})),
    late: await settle(api.invoke('late', {})),
    dropped: await settle(api.invoke('dropped', {})),
    noArgs: await settle(api.invoke('echo')),
  });
})();
