// One drive as a button: letter, kind, label and capacity.
import { formatBytes } from '../../kit/index.js';
import { driveKindText } from '../i18n/driveTexts.js';
import { tr } from '../i18n/pageI18n.js';

export function DriveCard({ drive, onPick }) {
  return (
    <button type="button" className="drive" onClick={() => onPick(drive.root)}>
      <div className="dl">{drive.letter}</div>
      <div className="dk">{driveKindText(drive.kind)}</div>
      <div className="dn">{drive.label ?? ''}</div>
      <div className="ds">{tr('drive.capacity', { t: formatBytes(drive.total), f: formatBytes(drive.free) })}</div>
    </button>
  );
}

export function DriveCards({ drives, onPick }) {
  return drives.map((drive) => <DriveCard key={drive.root} drive={drive} onPick={onPick} />);
}
