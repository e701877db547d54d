// Restarts the program; reports only when the restart is refused.
window.__VORNTIDE__.process.relaunch().catch((error) => report({ restart: error }));
