// Copies a text to the clipboard; a failure to copy is never shown.
import { ignoreFailure } from '../shell/failureText.js';
import { setStatus } from './scanRecord.js';

function copyThroughTextArea(doc, text) {
  const area = doc.createElement('textarea');
  area.value = text;
  doc.body.append(area);
  area.select();
  try {
    doc.execCommand('copy');
  } catch {
    // A refused copy command leaves the clipboard as it was.
  } finally {
    area.remove();
  }
}

export async function copyText(ctx, text, env = globalThis) {
  const clipboard = env.navigator?.clipboard;
  if (typeof clipboard?.writeText === 'function') {
    await Promise.resolve()
      .then(() => clipboard.writeText(text))
      .catch(ignoreFailure);
  } else {
    copyThroughTextArea(env.document, text);
  }
  setStatus(ctx, 'status.copied', { p: text });
}
