// The drive list and the drive that holds the scan root.
import { driveOfPath } from './driveOfPath.js';

// Replaces the drive list (an empty list for null) and resolves to it; a
// failure leaves the list as it is and resolves to null.
export function refreshDrives(ctx) {
  return ctx.invoke('list_drives').then(
    (answer) => {
      const drives = answer ?? [];
      ctx.ui.setDrives(drives);
      return drives;
    },
    () => null,
  );
}

// Used bytes of the drive holding the scan root: 0 until the drive list
// names that drive, then its total less its free bytes.
export function lookUpDrive(ctx, path) {
  ctx.record.driveUsedBytes = 0;
  return refreshDrives(ctx).then((drives) => {
    const drive = driveOfPath(drives, path);
    if (!drive) return;
    ctx.record.driveUsedBytes = drive.total - drive.free;
    ctx.renderer?.setDriveInfo(ctx.record.driveUsedBytes, drive.free);
  });
}
