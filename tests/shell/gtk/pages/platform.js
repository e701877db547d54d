// The platform as the page's first script sees it, before anything was awaited.
report({ platform: window.__VORNTIDE__.platform ?? null });
