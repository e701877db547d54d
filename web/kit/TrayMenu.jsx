import { textsFor } from './texts.js';

const MENU_NAMES = { zh: '菜单', en: 'Tray menu', de: 'Menü', ja: 'メニュー', es: 'Menú' };

function isSeparator(entry) {
  return Object.hasOwn(entry, 'sep');
}

function BrandRow({ brand, version }) {
  return (
    <div className="vyk-traymenu-brand">
      <span className="vyk-traymenu-mark" aria-hidden="true" />
      <span className="vyk-traymenu-name">{brand}</span>
      {version && <span className="vyk-traymenu-ver">{version}</span>}
    </div>
  );
}

function TrayMenuItem({ item, onAction }) {
  const className = item.danger === true ? 'vyk-traymenu-item is-danger' : 'vyk-traymenu-item';
  return (
    <div className={className} role="menuitem" data-action={item.action} onClick={() => onAction?.(item.action)}>
      <span className="vyk-traymenu-label">{item.label}</span>
      {item.hint && <span className="vyk-traymenu-hint">{item.hint}</span>}
      {item.hotkey && <span className="vyk-traymenu-hotkey">{item.hotkey}</span>}
    </div>
  );
}

export function TrayMenu({ items, onAction, brand, version, lang = 'zh' }) {
  return (
    <div className="vyk-traymenu" role="menu" aria-label={textsFor(MENU_NAMES, lang)}>
      {brand && <BrandRow brand={brand} version={version} />}
      {items.map((entry, index) =>
        isSeparator(entry) ? (
          <div key={`sep-${index}`} className="vyk-traymenu-sep" role="separator" />
        ) : (
          <TrayMenuItem key={entry.action} item={entry} onAction={onAction} />
        ),
      )}
    </div>
  );
}
