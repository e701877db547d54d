// Test page: the Settings view and the update dialog wired the way the main
// window's root component wires them, over a stand-in of the shell's page API
// that the browser test drives through window.__shell.
import { useEffect, useState, useSyncExternalStore } from 'react';
import { createRoot } from 'react-dom/client';
import { useUpdateController } from '../kit/index.js';
import { pageTheme } from '../src/settings/pageTheme.js';
import { SettingsView } from '../src/settings/SettingsView.jsx';
import { PAGE_API_NAME } from '../src/shell/shell.js';
import { PageUpdateDialog } from '../src/update/PageUpdateDialog.jsx';
import { updaterAdapter } from '../src/update/updaterAdapter.js';
import { useManualUpdateCheck } from '../src/update/useManualUpdateCheck.js';

function installShellStandIn() {
  const listeners = new Map();
  const shell = {
    calls: [],
    maximized: false,
    answers: { open_log_dir: true },
    update: null,
    download: null,
    emit(event, payload) {
      for (const handler of listeners.get(event) ?? []) handler(payload);
    },
  };
  const record = (name, args) => shell.calls.push({ name, args });
  window.__shell = shell;
  window[PAGE_API_NAME] = {
    invoke: async (command, args) => {
      record(command, args);
      return shell.answers[command] ?? null;
    },
    window: {
      minimize: async () => record('minimize'),
      toggleMaximize: async () => {
        record('toggleMaximize');
        shell.maximized = !shell.maximized;
        shell.emit('window-resized', {});
      },
      isMaximized: async () => shell.maximized,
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
    opener: { openUrl: async (url) => record('openUrl', url) },
    process: { relaunch: async () => record('relaunch') },
    updater: {
      check: async () => {
        record('check');
        // The download waits for the test: shell.download.send(message), .finish(), .fail(text).
        return (
          shell.update && {
            ...shell.update,
            downloadAndInstall: (onEvent) =>
              new Promise((resolve, reject) => {
                shell.download = { send: onEvent, finish: resolve, fail: reject };
              }),
          }
        );
      },
    },
  };
}

function TestApp() {
  const themePref = useSyncExternalStore(pageTheme.subscribe, pageTheme.getPref);
  const controller = useUpdateController(updaterAdapter);
  const manual = useManualUpdateCheck(controller);
  const [settingsOpen, setSettingsOpen] = useState(true);
  useEffect(() => pageTheme.init(), []);
  useEffect(() => {
    window.__page = { openSettings: () => setSettingsOpen(true), checkNow: controller.checkNow };
    const onKeyDown = (event) => event.key === 'Escape' && setSettingsOpen(false);
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, [controller]);
  return (
    <>
      <div id="toasts" aria-live="polite" />
      {settingsOpen && (
        <SettingsView
          themePref={themePref}
          onThemePref={pageTheme.setPref}
          onClose={() => setSettingsOpen(false)}
          version="0.9.11"
          updateBusy={manual.busy}
          updateHidden={false}
          onCheckUpdate={manual.check}
        />
      )}
      <PageUpdateDialog controller={controller} />
    </>
  );
}

installShellStandIn();
createRoot(document.getElementById('app')).render(<TestApp />);
