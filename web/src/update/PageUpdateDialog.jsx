import { UpdateDialog } from '../../kit/index.js';
import { kitLangOf, useLangTag } from '../i18n/pageI18n.js';

// The kit's update dialog over the page's one update controller, in the page's language.
export function PageUpdateDialog({ controller }) {
  const langTag = useLangTag();
  return (
    <UpdateDialog
      snapshot={controller.getSnapshot()}
      lang={kitLangOf(langTag)}
      onAccept={controller.accept}
      onDismiss={controller.dismiss}
      onRetry={controller.retry}
      onInstall={controller.installAndRelaunch}
    />
  );
}
