// The main window's root component: renders the page logic's state, read as an
// external store, and wires the renderer, the shell's events, the timers,
// the theme and the updates.
import { useEffect, useRef, useState, useSyncExternalStore } from 'react';
import { useUpdateController } from '../../kit/index.js';
import { useLangTag } from '../i18n/pageI18n.js';
import { pageTheme } from '../settings/pageTheme.js';
import { TreemapRenderer } from '../renderer/index.js';
import { SettingsView } from '../settings/SettingsView.jsx';
import { WindowHeader } from '../view/WindowHeader.jsx';
import { closeCurrentWindow, insideShell, programVersion, subscribe } from '../shell/shell.js';
import { PageUpdateDialog } from '../update/PageUpdateDialog.jsx';
import { updaterAdapter } from '../update/updaterAdapter.js';
import { useManualUpdateCheck } from '../update/useManualUpdateCheck.js';
import { DrivePickerDialog } from '../view/DrivePickerDialog.jsx';
import { MainView } from '../view/MainView.jsx';
import { installErrorHooks } from './diagnostics.js';
import { ignoreFailure } from '../shell/failureText.js';
import { createMainPage } from './mainPage.js';
import { startPageTimers } from './timers.js';

export const APP_TITLE = 'Vorntide';
const UPDATE_OPTIONS = { checkSchedule: { initialDelayMs: 10000 } };

function themeOf(controller) {
  return controller.isDark() ? 'dark' : 'light';
}

// The renderer on the canvas, following the theme; the subscriptions, timers
// and error hooks; then the start-up calls.
function useMountedPage(page, canvasRef) {
  useEffect(() => {
    const renderer = new TreemapRenderer(canvasRef.current);
    renderer.setTheme(themeOf(pageTheme));
    page.setRenderer(renderer);
    const stops = [
      pageTheme.subscribe(() => renderer.setTheme(themeOf(pageTheme))),
      pageTheme.init(),
      subscribe('scan_event', page.receiveScanEvent),
      subscribe('open-settings', page.ctx.ui.openSettings),
      startPageTimers(page),
      installErrorHooks(window, page.ctx.debugLog),
    ];
    page.startUp();
    return () => {
      for (const stop of stops) stop();
    };
  }, [page, canvasRef]);
}

function useProgramVersion() {
  const [version, setVersion] = useState('');
  useEffect(() => {
    if (insideShell()) programVersion().then(setVersion, ignoreFailure);
  }, []);
  return version;
}

export function App() {
  const langTag = useLangTag();
  const themePref = useSyncExternalStore(pageTheme.subscribe, pageTheme.getPref);
  const controller = useUpdateController(updaterAdapter, UPDATE_OPTIONS);
  const manualCheck = useManualUpdateCheck(controller);
  const version = useProgramVersion();
  const [page] = useState(() => createMainPage());
  const ui = useSyncExternalStore(page.subscribe, page.getSnapshot);
  const { renderer } = ui;
  const canvasRef = useRef(null);
  useMountedPage(page, canvasRef);
  // The free-space, unscanned and "__more__" tiles are named in the page's language.
  useEffect(() => {
    renderer?.dataChanged();
  }, [renderer, langTag]);

  return (
    <>
      <WindowHeader title={APP_TITLE} lang={langTag} onClose={closeCurrentWindow} />
      <MainView record={page.record} renderer={renderer} canvasRef={canvasRef} ops={page.ops} ui={ui} />
      {ui.settingsOpen && (
        <SettingsView
          themePref={themePref}
          onThemePref={pageTheme.setPref}
          onClose={ui.closeSettings}
          version={version}
          updateBusy={manualCheck.busy}
          updateHidden={!insideShell()}
          onCheckUpdate={manualCheck.check}
        />
      )}
      <PageUpdateDialog controller={controller} />
      <DrivePickerDialog
        open={ui.pickerOpen}
        drives={ui.drives}
        onPick={page.ops.requestScan}
        onClose={ui.closeDrivePicker}
      />
    </>
  );
}
