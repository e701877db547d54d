// Shared by the test pages: settle a promise into a plain record, report to the test.
window.settle = (promise) =>
  promise.then(
    (value) => ({ ok: true, value: value === undefined ? null : value }),
    (error) => ({ ok: false, error: typeof error === 'string' ? error : `not a string: ${error}` }),
  );
window.report = (value) => window.__VORNTIDE__.invoke('report', { value });
