// What the main window shows beside the scan record, as one store that the
// root component reads with useSyncExternalStore. Every change replaces the
// snapshot; the snapshot is the view's `ui`: the state and the actions that
// change it.
import { createListeners } from '../../kit/index.js';

export function createPageView({ welcomeShown }) {
  const listeners = createListeners();
  let snapshot;
  const replace = (changes) => {
    snapshot = { ...snapshot, ...changes };
    listeners.notify();
  };
  // Like a component's state setter: a value that is already there changes nothing.
  const update = (changes) => {
    if (!Object.entries(changes).every(([key, value]) => Object.is(snapshot[key], value))) replace(changes);
  };
  const actions = {
    hideWelcome: () => update({ welcomeShown: false }),
    setDrives: (drives) => update({ drives }),
    setAddress: (address) => update({ address }),
    setContextMenu: (contextMenu) => update({ contextMenu }),
    openDrivePicker: () => update({ pickerOpen: true }),
    closeDrivePicker: () => update({ pickerOpen: false }),
    openSettings: () => update({ settingsOpen: true }),
    toggleSettings: () => update({ settingsOpen: !snapshot.settingsOpen }),
    closeSettings: () => update({ settingsOpen: false }),
    setRenderer: (renderer) => update({ renderer }),
  };
  snapshot = {
    welcomeShown,
    drives: [],
    address: '',
    contextMenu: null,
    pickerOpen: false,
    settingsOpen: false,
    renderer: null,
    ...actions,
  };
  return {
    actions,
    subscribe: listeners.subscribe,
    getSnapshot: () => snapshot,
    // The scan record changed in place: a new snapshot renders it again.
    rerender: () => replace({}),
  };
}
