import { ExternalLinkIcon } from './ExternalLinkIcon.jsx';
import { aboutLinkUrls } from './links.js';

const LINK_ORDER = ['terms', 'privacy', 'contact', 'report'];

function VersionControl({ labels, version, checking, updateHidden, onUpdateCheck }) {
  return (
    <div className="vyk-about-control vyk-version">
      {!updateHidden && <span className="vyk-version-num">{version ? `v${version}` : '…'}</span>}
      {!updateHidden && onUpdateCheck && (
        <button type="button" className="vyk-btn" disabled={checking} onClick={onUpdateCheck}>
          {checking ? labels.checking : labels.checkUpdate}
        </button>
      )}
    </div>
  );
}

export function AboutGroup({
  labels,
  appName,
  version,
  checking = false,
  updateHidden = false,
  onUpdateCheck,
  onOpenLogs,
  onOpenUrl,
  reportSubject,
}) {
  const urls = aboutLinkUrls(reportSubject);
  return (
    <div className="vyk-about">
      <div className="vyk-about-body">
        <div className="vyk-about-head">
          <span className="vyk-about-head-label">{labels.appName}</span>
          <span className="vyk-about-app">{appName}</span>
        </div>
        <div className="vyk-about-row">
          <span className="vyk-about-label">{labels.version}</span>
          <VersionControl
            labels={labels}
            version={version}
            checking={checking}
            updateHidden={updateHidden}
            onUpdateCheck={onUpdateCheck}
          />
        </div>
        {LINK_ORDER.map((link) => (
          <button key={link} type="button" className="vyk-about-link" onClick={() => onOpenUrl?.(urls[link])}>
            <span className="vyk-about-label">{labels[link]}</span>
            <ExternalLinkIcon />
          </button>
        ))}
        {labels.openLogs && onOpenLogs && (
          <div className="vyk-about-row">
            <span className="vyk-about-label">{labels.openLogs}</span>
            <button type="button" className="vyk-btn" onClick={onOpenLogs}>
              {labels.openLogsBtn ?? labels.openLogs}
            </button>
          </div>
        )}
        {labels.aboutHint && <p className="vyk-about-hint">{labels.aboutHint}</p>}
      </div>
    </div>
  );
}
