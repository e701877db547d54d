// What the grant lets this window's page do.
(async () => {
  const api = window.__VORNTIDE__;
  report({
    version: await settle(api.app.getVersion()),
    name: await settle(api.app.getName()),
    openUrl: await settle(api.opener.openUrl('https://example.com/')),
    isMaximized: await settle(api.window.isMaximized()),
    hide: await settle(api.window.hide()),
  });
})();
