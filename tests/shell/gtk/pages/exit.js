// Ends the program through the process service.
window.__VORNTIDE__.process.exit(7);
