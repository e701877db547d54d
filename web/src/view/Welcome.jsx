// The welcome overlay over the canvas: the drives to scan and a hint.
import { tr } from '../i18n/pageI18n.js';
import { DriveCards } from './DriveCard.jsx';

export function Welcome({ record, ops, ui }) {
  // Only a click on the overlay's own background hides it.
  const onClick = (event) => {
    if (event.target === event.currentTarget && !record.scanning) ui.hideWelcome();
  };
  return (
    <div id="welcome" onClick={onClick}>
      <h2 id="welcome-title">{tr('welcome.title')}</h2>
      <div id="drives">
        <DriveCards drives={ui.drives} onPick={ops.requestScan} />
      </div>
      <p id="welcome-hint" className="hint">
        {tr('welcome.hint')}
      </p>
    </div>
  );
}
