import { useEffect, useState } from 'react';
import { WinHeader } from '../../kit/index.js';
import { kitLangOf } from '../i18n/pageI18n.js';
import {
  isCurrentWindowMaximized,
  minimizeCurrentWindow,
  subscribe,
  toggleMaximizeCurrentWindow,
  WINDOW_RESIZED_EVENT,
} from '../shell/shell.js';

// The root element's class follows every answer of the window, not the
// header's life: a second title bar mounting or unmounting leaves it as it is.
function showMaximized(maximized) {
  document.documentElement.classList.toggle('maximized', maximized);
}

// Whether the current window is maximised, asked after mount and after every resize.
function useWindowMaximized() {
  const [maximized, setMaximized] = useState(false);
  useEffect(() => {
    let mounted = true;
    const ask = () =>
      isCurrentWindowMaximized().then(
        (answer) => {
          if (!mounted) return;
          setMaximized(answer === true);
          showMaximized(answer === true);
        },
        () => {},
      );
    ask();
    const unlisten = subscribe(WINDOW_RESIZED_EVENT, ask);
    return () => {
      mounted = false;
      unlisten();
    };
  }, []);
  return maximized;
}

// The kit's title bar bound to the current window.
export function WindowHeader({ title, lang, onMinimize, onClose }) {
  const maximized = useWindowMaximized();
  const minimize = () => {
    minimizeCurrentWindow();
    onMinimize?.();
  };
  return (
    <WinHeader
      title={title}
      lang={kitLangOf(lang)}
      maximized={maximized}
      onMinimize={minimize}
      onMaximize={toggleMaximizeCurrentWindow}
      onClose={onClose}
    />
  );
}
