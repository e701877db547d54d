// Asks for its window to be closed.
window.__VORNTIDE__.window.close();
