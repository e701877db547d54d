import { vi } from 'vitest';

export function deferred() {
  let resolve;
  let reject;
  const promise = new Promise((onResolve, onReject) => {
    resolve = onResolve;
    reject = onReject;
  });
  return { promise, resolve, reject };
}

// Lets every pending promise reaction run.
export async function flushPromises() {
  for (let i = 0; i < 10; i += 1) await Promise.resolve();
}

// An update adapter whose every check and download the test settles by hand.
export function stubAdapter() {
  const checks = [];
  const downloads = [];
  return {
    checks,
    downloads,
    check: vi.fn(() => {
      const call = deferred();
      checks.push(call);
      return call.promise;
    }),
    downloadAndInstall: vi.fn((onProgress) => {
      const call = deferred();
      downloads.push({ ...call, onProgress });
      return call.promise;
    }),
    relaunch: vi.fn(async () => {}),
  };
}

// jsdom has no modal dialogs: showModal and close only set the open state.
export function installDialogStandIn() {
  const proto = HTMLDialogElement.prototype;
  proto.showModal = vi.fn(function showModal() {
    this.open = true;
  });
  proto.close = vi.fn(function close() {
    this.open = false;
  });
  return proto;
}
