// The main page's stand-in for the shell's page API, installed before the
// page's scripts run. The test drives it through window.__shell: every call
// is kept in `calls`, commands answer from `answers` (a value, or
// {reject: text} for a refusal), `list_children` answers the recorded page of
// the asked node with the asked epoch (or `listingEpoch` when the test sets
// one); with `treeEpoch` set it refuses every other epoch, as the native side
// refuses all but its latest scan's. `emit` fires a shell event at the page.
// Calls of a command named in `holding` (from the start: `held`) wait in
// `held` until the test answers them; `update` is what the updater's check
// finds (null: no update). The page API tells `platform`.
// `stored` settings are written into a fresh profile's local storage.
export function installMainShell({ drives, listings, stored, platform, holding = [] }) {
  for (const [key, value] of Object.entries(stored)) {
    if (localStorage.getItem(key) === null) localStorage.setItem(key, value);
  }
  window.__violations = [];
  document.addEventListener('securitypolicyviolation', (event) => window.__violations.push(event.violatedDirective));

  const listeners = new Map();
  const shell = {
    calls: [],
    answers: { is_smoke_mode: false, load_user_rules: [], list_drives: drives },
    listings,
    listingEpoch: null,
    treeEpoch: null,
    holding: new Set(holding),
    held: [],
    update: null,
    emit(event, payload) {
      for (const handler of listeners.get(event) ?? []) handler(payload);
    },
  };
  const record = (name, args = {}) => shell.calls.push({ name, args });

  function answer(command, args) {
    if (command === 'list_children') {
      if (shell.treeEpoch !== null && args.epoch !== shell.treeEpoch)
        throw `代次不匹配: 请求 ${args.epoch} 当前 ${shell.treeEpoch}`;
      const page = shell.listings[args.idx];
      if (!page) throw `idx 越界: ${args.idx}`;
      return { ...page, epoch: shell.listingEpoch ?? args.epoch };
    }
    const value = shell.answers[command] ?? null;
    if (value !== null && typeof value === 'object' && Object.hasOwn(value, 'reject')) throw value.reject;
    return value;
  }

  // An operation that is recorded under `name` and resolves to `value`.
  const recorded =
    (name, value = undefined) =>
    async (args) => {
      record(name, args);
      return value;
    };

  window.__shell = shell;
  window.__VORNTIDE__ = {
    platform,
    invoke: async (command, args) => {
      record(command, args);
      if (!shell.holding.has(command)) return answer(command, args);
      // `release(value)` answers with the value given, or as usual without one.
      return new Promise((resolve, reject) => {
        const release = (...value) => {
          try {
            resolve(value.length > 0 ? value[0] : answer(command, args));
          } catch (refusal) {
            reject(refusal);
          }
        };
        shell.held.push({ name: command, args, release });
      });
    },
    window: {
      minimize: recorded('window.minimize'),
      toggleMaximize: recorded('window.toggleMaximize'),
      close: recorded('window.close'),
      hide: recorded('window.hide'),
      isMaximized: recorded('window.isMaximized', false),
    },
    event: {
      listen: async (event, handler) => {
        listeners.set(event, [...(listeners.get(event) ?? []), handler]);
        return () =>
          listeners.set(
            event,
            listeners.get(event).filter((other) => other !== handler),
          );
      },
    },
    app: { getVersion: async () => '0.9.11' },
    opener: { openUrl: recorded('opener.openUrl') },
    process: { relaunch: recorded('process.relaunch') },
    updater: {
      check: async () => {
        record('updater.check');
        return shell.update;
      },
    },
  };
}
