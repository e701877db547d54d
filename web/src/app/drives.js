// The drive list and the drive that holds the scan root. Answers to
// `list_drives` may overtake each other: the list shows the answer of the
// newest request answered so far, and only the newest lookup sets the scan's
// drive figures.
import { driveOfPath } from './driveOfPath.js';

export function createDriveRequests() {
  return { asked: 0, shown: 0, lookups: 0 };
}

// Replaces the drive list (an empty list for null) unless a newer request's
// answer is shown already, and resolves to the answer; a failure leaves the
// list as it is and resolves to null.
export function refreshDrives(ctx) {
  const requests = ctx.driveRequests;
  requests.asked += 1;
  const asked = requests.asked;
  return ctx.invoke('list_drives').then(
    (answer) => {
      const drives = answer ?? [];
      if (asked > requests.shown) {
        requests.shown = asked;
        ctx.ui.setDrives(drives);
      }
      return drives;
    },
    () => null,
  );
}

// Used bytes of the drive holding the scan root: 0 until the drive list
// names that drive, then the bytes in use there (space reserved for the
// system is neither used nor free for the user). The answer of a lookup
// made for an earlier scan changes nothing.
export function lookUpDrive(ctx, path) {
  const requests = ctx.driveRequests;
  requests.lookups += 1;
  const lookup = requests.lookups;
  ctx.record.driveUsedBytes = 0;
  return refreshDrives(ctx).then((drives) => {
    if (lookup !== requests.lookups) return;
    const drive = driveOfPath(drives, path);
    if (!drive) return;
    ctx.record.driveUsedBytes = drive.used;
    ctx.renderer?.setDriveInfo(ctx.record.driveUsedBytes, drive.free);
  });
}
