// The toolbar: scan controls, expansion history, special tiles, the address
// bar and the Settings button.
import { platformText } from '../i18n/platformTexts.js';
import { tr } from '../i18n/pageI18n.js';
import { FreeSpaceIcon, SettingsIcon, UnscannedIcon } from './icons.jsx';

const SEPARATOR = 'separator';
const ADDRESS = 'address';

const somethingExpanded = ({ renderer }) => (renderer?.expanded.size ?? 0) > 0;
const always = () => true;
// Always on once the treemap exists.
const hasRenderer = ({ renderer }) => renderer !== null;

// Flips one of the renderer's special-tile switches.
function toggleSpecial(field) {
  return ({ renderer, ops }) => {
    renderer[field] = !renderer[field];
    renderer.dataChanged();
    ops.rerender();
  };
}

// One row per toolbar item, left to right.
const ITEMS = [
  {
    id: 'btn-scan',
    className: 'primary',
    content: () => tr('btn.scan'),
    title: () => tr('btn.scanTitle'),
    enabled: ({ record }) => !record.scanning,
    act: ({ ops, ui }) => {
      ui.openDrivePicker();
      ops.refreshDrives();
    },
  },
  {
    id: 'btn-pause',
    content: ({ record }) => tr(record.paused ? 'btn.resume' : 'btn.pause'),
    title: () => tr('btn.pauseTitle'),
    enabled: ({ record }) => record.scanning,
    act: ({ ops }) => ops.togglePaused(),
  },
  {
    id: 'btn-stop',
    content: () => tr('btn.stop'),
    title: () => tr('btn.stopTitle'),
    enabled: ({ record }) => record.scanning,
    act: ({ ops }) => ops.stopScan(),
  },
  {
    id: 'btn-export',
    content: () => tr('btn.export'),
    title: (page, enabled) => tr(enabled ? 'btn.exportTitle' : 'btn.exportNeedScan'),
    enabled: ({ ops }) => ops.canExport(),
    act: ({ ops }) => ops.exportReport(),
  },
  SEPARATOR,
  {
    id: 'btn-back',
    content: () => '←',
    title: () => tr('btn.backTitle'),
    enabled: ({ record }) => record.opUndo.length > 0,
    act: ({ ops }) => ops.undo(),
  },
  {
    id: 'btn-fwd',
    content: () => '→',
    title: () => tr('btn.fwdTitle'),
    enabled: ({ record }) => record.opRedo.length > 0,
    act: ({ ops }) => ops.redo(),
  },
  {
    id: 'btn-up',
    content: () => '↑',
    title: () => tr('btn.upTitle'),
    enabled: somethingExpanded,
    act: ({ renderer, ops }) => ops.collapseFolder(renderer.lastExpandedId),
  },
  {
    id: 'btn-root',
    content: () => '⌂',
    title: () => tr('btn.rootTitle'),
    enabled: somethingExpanded,
    act: ({ ops }) => ops.collapseAll(),
  },
  SEPARATOR,
  {
    id: 'btn-free',
    content: () => <FreeSpaceIcon />,
    title: () => tr('btn.freeTitle'),
    enabled: hasRenderer,
    on: ({ renderer }) => Boolean(renderer?.showFreeSpace),
    act: toggleSpecial('showFreeSpace'),
  },
  {
    id: 'btn-unscanned',
    content: () => <UnscannedIcon />,
    title: () => tr('btn.unscannedTitle'),
    enabled: hasRenderer,
    on: ({ renderer }) => Boolean(renderer?.showUnscanned),
    act: toggleSpecial('showUnscanned'),
  },
  SEPARATOR,
  ADDRESS,
  SEPARATOR,
  {
    id: 'btn-settings',
    content: () => <SettingsIcon />,
    title: () => tr('btn.settings'),
    enabled: always,
    act: ({ ui }) => ui.toggleSettings(),
  },
];

function classNameOf(item, page) {
  const names = [item.className, item.on?.(page) && 'on'].filter(Boolean);
  return names.length > 0 ? names.join(' ') : undefined;
}

function ToolButton({ item, page }) {
  const enabled = item.enabled(page);
  return (
    <button
      type="button"
      id={item.id}
      className={classNameOf(item, page)}
      title={item.title(page, enabled)}
      disabled={!enabled}
      onClick={() => item.act(page)}
    >
      {item.content(page)}
    </button>
  );
}

function AddressBar({ ui, ops }) {
  return (
    <input
      id="addr"
      placeholder={platformText('addr.placeholder')}
      spellCheck={false}
      autoComplete="off"
      value={ui.address}
      onChange={(event) => ui.setAddress(event.target.value)}
      onKeyDown={(event) => {
        if (event.key === 'Enter') ops.requestScan(event.currentTarget.value);
      }}
    />
  );
}

// `page` is { record, renderer, ops, ui }.
export function Toolbar(page) {
  return (
    <div id="toolbar">
      {ITEMS.map((item, at) => {
        if (item === SEPARATOR) return <span key={at} className="tb-sep" />;
        if (item === ADDRESS) return <AddressBar key="addr" ui={page.ui} ops={page.ops} />;
        return <ToolButton key={item.id} item={item} page={page} />;
      })}
    </div>
  );
}
