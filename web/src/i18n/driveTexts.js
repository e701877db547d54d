// Texts that depend on the drives the native side reports.
import { tr } from './pageI18n.js';

// The native side names a drive's kind by one of six fixed Chinese texts.
const KIND_KEYS = {
  可移动: 'drive.kind.removable',
  本地磁盘: 'drive.kind.local',
  网络: 'drive.kind.network',
  光驱: 'drive.kind.optical',
  内存盘: 'drive.kind.ramDisk',
  未知: 'drive.kind.unknown',
};

// A known kind in the page's language; any other kind as sent.
export function driveKindText(kind) {
  return Object.hasOwn(KIND_KEYS, kind) ? tr(KIND_KEYS[kind]) : kind;
}
