import { useEffect, useRef } from 'react';
import { textsFor } from './texts.js';
import { useLatest } from './useLatest.js';

const TEXTS = {
  zh: {
    title: '发现新版本',
    later: '稍后',
    installNow: '立即更新',
    downloading: '正在下载更新…',
    ready: '更新已下载完成。',
    install: '立即安装并重启',
    error: '更新下载失败。',
    retry: '重试',
  },
  en: {
    title: 'New version',
    later: 'Later',
    installNow: 'Update now',
    downloading: 'Downloading update…',
    ready: 'Update downloaded and ready to install.',
    install: 'Install and Restart',
    error: 'Update download failed.',
    retry: 'Retry',
  },
  de: {
    title: 'Neue Version',
    later: 'Später',
    installNow: 'Jetzt aktualisieren',
    downloading: 'Update wird geladen…',
    ready: 'Update geladen und bereit zur Installation.',
    install: 'Installieren und neu starten',
    error: 'Update-Download fehlgeschlagen.',
    retry: 'Wiederholen',
  },
  ja: {
    title: '新しいバージョン',
    later: '後で',
    installNow: '今すぐアップデート',
    downloading: 'アップデートをダウンロード中…',
    ready: 'アップデートのダウンロードが完了しました。',
    install: 'インストールして再起動',
    error: 'アップデートのダウンロードに失敗しました。',
    retry: '再試行',
  },
  es: {
    title: 'Nueva versión',
    later: 'Más tarde',
    installNow: 'Actualizar ahora',
    downloading: 'Descargando actualización…',
    ready: 'Actualización descargada y lista para instalar.',
    install: 'Instalar y reiniciar',
    error: 'Error al descargar la actualización.',
    retry: 'Reintentar',
  },
};

// Phases in which the user may put the update aside (also with Escape).
const DISMISSIBLE = ['offered', 'error'];

function Button({ primary, onClick, children }) {
  const kind = primary ? 'vyk-btn-primary' : 'vyk-btn-ghost';
  return (
    <button type="button" className={`vyk-btn ${kind}`} onClick={onClick}>
      {children}
    </button>
  );
}

function StatusLine({ phase, percent, texts }) {
  if (phase === 'offered') return null;
  const line = { downloading: `${texts.downloading} ${percent}%`, ready: texts.ready, error: texts.error }[phase];
  return (
    <p className={phase === 'error' ? 'vyk-update-status is-error' : 'vyk-update-status'} aria-live="polite">
      {line}
    </p>
  );
}

function Actions({ phase, texts, onAccept, onDismiss, onRetry, onInstall }) {
  if (phase === 'downloading') return null;
  const [label, onClick] = {
    offered: [texts.installNow, onAccept],
    ready: [texts.install, onInstall],
    error: [texts.retry, onRetry],
  }[phase];
  return (
    <div className="vyk-dialog-actions">
      {DISMISSIBLE.includes(phase) && <Button onClick={onDismiss}>{texts.later}</Button>}
      <Button primary onClick={onClick}>
        {label}
      </Button>
    </div>
  );
}

// Shows the dialog as a modal while it is mounted. The dialog never closes
// itself on a cancel request: Escape is handled before the browser turns it
// into one, so it never closes the dialog, however often it is pressed.
function useModal(onCancelRequest) {
  const ref = useRef(null);
  const cancelRequest = useLatest(onCancelRequest);
  useEffect(() => {
    const dialog = ref.current;
    if (!dialog.open) dialog.showModal();
    const onKeyDown = (event) => {
      if (event.key !== 'Escape') return;
      event.preventDefault();
      cancelRequest.current();
    };
    const onCancel = (event) => {
      event.preventDefault();
      cancelRequest.current();
    };
    dialog.ownerDocument.addEventListener('keydown', onKeyDown);
    dialog.addEventListener('cancel', onCancel);
    return () => {
      dialog.ownerDocument.removeEventListener('keydown', onKeyDown);
      dialog.removeEventListener('cancel', onCancel);
      if (dialog.open) dialog.close();
    };
  }, [cancelRequest]);
  return ref;
}

function OpenDialog({ snapshot, texts, onAccept, onDismiss, onRetry, onInstall }) {
  const { phase, version, notes, percent } = snapshot;
  const ref = useModal(() => {
    if (DISMISSIBLE.includes(phase)) onDismiss?.();
  });
  return (
    <dialog ref={ref} className="vyk-dialog vyk-update">
      <h3 className="vyk-dialog-title">{`${texts.title} ${version ?? ''}`}</h3>
      {phase === 'offered' && notes && (
        <div className="vyk-dialog-body">
          <p className="vyk-update-notes">{notes}</p>
        </div>
      )}
      {(phase === 'downloading' || phase === 'ready') && (
        <div className="vyk-update-progress" aria-hidden="true">
          <div className="vyk-update-bar" style={{ width: `${percent}%` }} />
        </div>
      )}
      <StatusLine phase={phase} percent={percent} texts={texts} />
      <Actions
        phase={phase}
        texts={texts}
        onAccept={onAccept}
        onDismiss={onDismiss}
        onRetry={onRetry}
        onInstall={onInstall}
      />
    </dialog>
  );
}

export function UpdateDialog({ snapshot, lang = 'zh', ...actions }) {
  if (snapshot.phase === 'idle') return null;
  return <OpenDialog snapshot={snapshot} texts={textsFor(TEXTS, lang)} {...actions} />;
}
