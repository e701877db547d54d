// The update controller's adapter over the shell's updater and process services.
import { failureText } from '../shell/failureText.js';
import { checkForUpdate, debugLog, insideShell, relaunchProgram } from '../shell/shell.js';

export const NO_PENDING_UPDATE = 'updater: no pending update (check first)';

// Turns the updater's download messages into whole percents.
function progressCounter(onProgress) {
  let total = 0;
  let received = 0;
  return (message) => {
    switch (message?.event) {
      case 'Started':
        total = message.data?.contentLength ?? 0;
        break;
      case 'Progress':
        received += message.data?.chunkLength ?? 0;
        onProgress(total > 0 ? Math.floor((received / total) * 100) : 0);
        break;
      case 'Finished':
        onProgress(100);
        break;
      default:
    }
  };
}

export function createUpdaterAdapter() {
  let pendingUpdate = null;

  return {
    async check() {
      if (!insideShell()) return null;
      try {
        pendingUpdate = await checkForUpdate();
      } catch (error) {
        debugLog(`updater check failed: ${failureText(error)}`);
        throw error;
      }
      return pendingUpdate ? { version: pendingUpdate.version, notes: pendingUpdate.body ?? '' } : null;
    },

    async downloadAndInstall(onProgress) {
      if (!pendingUpdate) throw new Error(NO_PENDING_UPDATE);
      const update = pendingUpdate;
      try {
        await update.downloadAndInstall(progressCounter(onProgress));
      } catch (error) {
        debugLog(`updater download failed: ${failureText(error)}`);
        throw error;
      }
      debugLog(`updater installed ${update.version}`);
    },

    relaunch: relaunchProgram,
  };
}

export const updaterAdapter = createUpdaterAdapter();
