import { useEffect, useState, useSyncExternalStore } from 'react';
import { createUpdateController } from './updateController.js';

// One update controller for the component's life; the component renders
// again on every snapshot change.
export function useUpdateController(adapter, options) {
  const [controller] = useState(() => createUpdateController(adapter, options));
  useSyncExternalStore(controller.subscribe, controller.getSnapshot);
  useEffect(() => {
    controller.startSchedule();
    return controller.dispose;
  }, [controller]);
  return controller;
}
