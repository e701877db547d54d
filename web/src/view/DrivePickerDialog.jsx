// The modal drive picker that the Scan button opens.
import { useEffect, useRef } from 'react';
import { useLatest } from '../../kit/index.js';
import { tr } from '../i18n/pageI18n.js';
import { DriveCards } from './DriveCard.jsx';
import { listenAll } from './listenAll.js';

function closeModal(dialog) {
  try {
    if (dialog?.open) dialog.close();
  } catch {
    // Already gone: nothing left to close.
  }
}

// Shows the dialog in `ref` as a modal while mounted and closes it when
// unmounted; its cancel request (Escape) goes to `onCancelRequest` instead of
// closing it.
function useModal(ref, onCancelRequest) {
  const latest = useLatest(onCancelRequest);
  useEffect(() => {
    const dialog = ref.current;
    if (!dialog.open) dialog.showModal();
    const stopListening = listenAll(dialog, {
      cancel(event) {
        event.preventDefault();
        latest.current();
      },
    });
    return () => {
      stopListening();
      closeModal(dialog);
    };
  }, [ref, latest]);
}

function OpenPicker({ drives, onPick, onClose }) {
  const ref = useRef(null);
  const close = () => {
    closeModal(ref.current);
    onClose();
  };
  useModal(ref, close);
  const pick = (root) => {
    close();
    onPick(root);
  };
  return (
    <dialog ref={ref} id="dlg-scan">
      <h3>{tr('welcome.title')}</h3>
      <div id="dlg-scan-drives">
        <DriveCards drives={drives} onPick={pick} />
      </div>
      <p id="dlg-scan-hint">{tr('welcome.hint')}</p>
      <div className="dlg-actions">
        <button type="button" className="btn-ghost" onClick={close}>
          {tr('common.cancel')}
        </button>
      </div>
    </dialog>
  );
}

export function DrivePickerDialog({ open, drives, onPick, onClose }) {
  if (!open) return null;
  return <OpenPicker drives={drives} onPick={onPick} onClose={onClose} />;
}
