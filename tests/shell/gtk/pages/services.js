// Services that are not registered or cannot reach their server.
(async () => {
  const api = window.__VORNTIDE__;
  report({
    check: await settle(api.updater.check()),
    openFile: await settle(api.opener.openUrl('file:///etc/passwd')),
    restart: await settle(api.process.relaunch()),
  });
})();
