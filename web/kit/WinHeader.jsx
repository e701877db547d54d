import { DRAG_REGION_ATTR, isMacLike } from './platform.js';
import { textsFor } from './texts.js';

const TEXTS = {
  zh: { minimize: '最小化', maximize: '最大化', restore: '还原', close: '关闭' },
  en: { minimize: 'Minimize', maximize: 'Maximize', restore: 'Restore', close: 'Close' },
  de: { minimize: 'Minimieren', maximize: 'Maximieren', restore: 'Wiederherstellen', close: 'Schließen' },
  ja: { minimize: '最小化', maximize: '最大化', restore: '元に戻す', close: '閉じる' },
  es: { minimize: 'Minimizar', maximize: 'Maximizar', restore: 'Restaurar', close: 'Cerrar' },
};

const dragRegion = { [DRAG_REGION_ATTR]: '' };

function Glyph({ children }) {
  return (
    <svg
      width="14"
      height="14"
      viewBox="0 0 16 16"
      fill="none"
      stroke="currentColor"
      strokeWidth="1.5"
      strokeLinecap="round"
    >
      {children}
    </svg>
  );
}

const GLYPHS = {
  minimize: <path d="M3.5 8h9" />,
  maximize: <rect x="4" y="4" width="8" height="8" rx="1" />,
  restore: (
    <>
      <rect x="3.75" y="5.75" width="6.5" height="6.5" rx="1" />
      <path d="M6 3.75h5.25a1 1 0 0 1 1 1V10" />
    </>
  ),
  close: <path d="M4 4l8 8M12 4l-8 8" />,
};

function HeaderButton({ kind, text, className = 'vyk-winheader-btn', onClick }) {
  return (
    <button type="button" className={className} aria-label={text} title={text} onClick={onClick}>
      <Glyph>{GLYPHS[kind]}</Glyph>
    </button>
  );
}

export function WinHeader({ title, lang = 'zh', onMinimize, onMaximize, maximized = false, onClose }) {
  const texts = textsFor(TEXTS, lang);
  const macLike = isMacLike();
  const sizeKind = maximized ? 'restore' : 'maximize';
  return (
    <header className="vyk-winheader" {...dragRegion} data-macos={macLike ? 'true' : undefined}>
      <span className="vyk-winheader-brand" {...dragRegion}>
        {title}
      </span>
      {!macLike && (
        <div className="vyk-winheader-controls">
          <HeaderButton kind="minimize" text={texts.minimize} onClick={onMinimize} />
          {onMaximize && <HeaderButton kind={sizeKind} text={texts[sizeKind]} onClick={onMaximize} />}
          <HeaderButton
            kind="close"
            text={texts.close}
            className="vyk-winheader-btn vyk-winheader-close"
            onClick={onClose}
          />
        </div>
      )}
    </header>
  );
}
