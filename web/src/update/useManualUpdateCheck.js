import { useRef, useState } from 'react';
import { tr } from '../i18n/pageI18n.js';
import { toast } from '../view/toast.js';

const NOTICES = {
  'up-to-date': ['ok', 'upd.upToDate'],
  error: ['err', 'upd.checkFail'],
};

// The About card's check button: one check at a time, its result told by a
// notice; an update found shows itself in the update dialog.
export function useManualUpdateCheck(controller) {
  const [busy, setBusy] = useState(false);
  const running = useRef(false);
  async function check() {
    if (running.current) return;
    running.current = true;
    setBusy(true);
    const notice = NOTICES[await controller.checkNow()];
    if (notice) toast(notice[0], tr(notice[1]));
    running.current = false;
    setBusy(false);
  }
  return { busy, check };
}
