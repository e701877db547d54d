// Texts that name the ways of the operating system the shell runs on: the
// address bar's example paths and the program that shows a folder. The page
// API tells the platform before the first frame.
import { shellPlatform } from '../shell/shell.js';
import { tr } from './pageI18n.js';

// The keys that read otherwise on Linux, with the keys that say it there.
const LINUX_KEYS = {
  'addr.placeholder': 'addr.placeholderPosix',
  'sel.openInExplorer': 'sel.openInFileManager',
  'tip.openHint': 'tip.openHintFileManager',
};

// `tr` of the key as the shell's platform words it.
export function platformText(key) {
  return tr(shellPlatform() === 'linux' && Object.hasOwn(LINUX_KEYS, key) ? LINUX_KEYS[key] : key);
}
