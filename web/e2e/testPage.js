// Opens a test page of e2e/ in headless Chromium: the page served under the
// shell's policy, its script bundled from the given entry and served as
// "<page name>_test.js", and every other path from dist/.
import { existsSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import { basename, dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import * as esbuild from 'esbuild';
import { CONTENT_SECURITY_POLICY, newBrowserContext, ORIGIN, STYLE_NONCE } from './chromium.js';

const e2eDir = dirname(fileURLToPath(import.meta.url));
const distDir = join(e2eDir, '..', 'dist');

async function bundle(entry) {
  const result = await esbuild.build({
    entryPoints: [entry],
    bundle: true,
    write: false,
    format: 'iife',
    jsx: 'automatic',
    target: 'chrome110',
    define: { 'process.env.NODE_ENV': '"production"' },
    logLevel: 'warning',
  });
  return result.outputFiles[0].text;
}

function serveDist(route) {
  const file = join(distDir, new URL(route.request().url()).pathname);
  if (!file.startsWith(distDir) || !existsSync(file)) return route.fulfill({ status: 404, body: '' });
  return route.fulfill({ path: file });
}

// `stored` entries are written to local storage before the page's script runs.
export async function openTestPage({ html, entry, query = '', viewport, colorScheme = 'light', stored = {} }) {
  const name = basename(html, '.html');
  const [page, script] = await Promise.all([readFile(join(e2eDir, html), 'utf8'), bundle(entry)]);
  const context = await newBrowserContext({ viewport, colorScheme });
  const close = () => context.close();
  try {
    await context.route(`${ORIGIN}/**`, serveDist);
    await context.route(`${ORIGIN}/${html}*`, (route) =>
      route.fulfill({
        contentType: 'text/html; charset=utf-8',
        headers: { 'Content-Security-Policy': CONTENT_SECURITY_POLICY },
        body: page.replaceAll('__VORNTIDE_STYLE_NONCE__', STYLE_NONCE),
      }),
    );
    await context.route(`${ORIGIN}/${name}_test.js`, (route) =>
      route.fulfill({ contentType: 'text/javascript', body: script }),
    );
    await context.addInitScript((entries) => {
      for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
      window.__violations = [];
      document.addEventListener('securitypolicyviolation', (event) =>
        window.__violations.push(event.violatedDirective),
      );
    }, stored);
    const tab = await context.newPage();
    const errors = [];
    tab.on('pageerror', (error) => errors.push(error.message));
    await tab.goto(`${ORIGIN}/${html}${query}`);
    return { page: tab, errors, close };
  } catch (error) {
    await close();
    throw error;
  }
}
