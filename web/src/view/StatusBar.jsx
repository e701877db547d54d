// The status bar: status text, progress bar, selected tile and legend.
import { formatBytes } from '../../kit/index.js';
import { tr } from '../i18n/pageI18n.js';
import { platformText } from '../i18n/platformTexts.js';

function Selection({ tile, ops }) {
  if (!tile) return null;
  const { name, size } = tile.item;
  return (
    <button
      type="button"
      id="st-sel"
      title={`${platformText('sel.openInExplorer')} (Enter)`}
      onClick={() => ops.openInExplorer(tile)}
    >
      {tr('sel.selected', { n: name, s: formatBytes(size) })}
    </button>
  );
}

function Legend() {
  return (
    <span id="st-legend">
      <span className="lg lg-green" />
      {tr('legend.clean')}
      {' · '}
      <span className="lg lg-red" />
      {tr('legend.keep')}
      {' · '}
      <span className="lg lg-denied" />
      {tr('legend.denied')}
    </span>
  );
}

export function StatusBar({ record, ops }) {
  const { status } = record;
  return (
    <div id="status">
      <span id="st-stats">{tr(status.key, status.params)}</span>
      <div id="pbar" className={record.progressDone ? 'done' : undefined}>
        <div id="pbar-fill" style={{ width: `${record.pct}%` }} />
        <span id="pbar-text">{record.progressText}</span>
      </div>
      <Selection tile={record.selected} ops={ops} />
      <Legend />
    </div>
  );
}
