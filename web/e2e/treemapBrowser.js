// Opens a canvas test page in headless Chromium: e2e/treemap.html with a
// script bundled from the given entry, served under the shell's policy.
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import * as esbuild from 'esbuild';
import { chromium } from 'playwright-core';
import { CHROMIUM_ARGS, CONTENT_SECURITY_POLICY, ORIGIN, STYLE_NONCE } from './chromium.js';

const e2eDir = dirname(fileURLToPath(import.meta.url));
export const TREEMAP_PAGE_ENTRY = join(e2eDir, 'treemapPage.js');

async function bundle(entry) {
  const result = await esbuild.build({
    entryPoints: [entry],
    bundle: true,
    write: false,
    format: 'iife',
    target: 'chrome110',
    define: { 'process.env.NODE_ENV': '"production"' },
    logLevel: 'warning',
  });
  return result.outputFiles[0].text;
}

export async function openCanvasPage({ entry = TREEMAP_PAGE_ENTRY, query = '', viewport = { width: 900, height: 600 } } = {}) {
  const [html, script] = await Promise.all([readFile(join(e2eDir, 'treemap.html'), 'utf8'), bundle(entry)]);
  const profileDir = await mkdtemp(join(tmpdir(), 'vorntide-treemap-'));
  const context = await chromium.launchPersistentContext(profileDir, {
    executablePath: '/usr/bin/chromium',
    args: CHROMIUM_ARGS,
    viewport,
  });
  const close = async () => {
    await context.close();
    await rm(profileDir, { recursive: true, force: true });
  };
  try {
    await context.route(`${ORIGIN}/treemap.html*`, (route) =>
      route.fulfill({
        contentType: 'text/html; charset=utf-8',
        headers: { 'Content-Security-Policy': CONTENT_SECURITY_POLICY },
        body: html.replaceAll('__VORNTIDE_STYLE_NONCE__', STYLE_NONCE),
      }),
    );
    await context.route(`${ORIGIN}/treemap_test.js`, (route) =>
      route.fulfill({ contentType: 'text/javascript', body: script }),
    );
    await context.addInitScript(() => {
      window.__violations = [];
      document.addEventListener('securitypolicyviolation', (event) => window.__violations.push(event.violatedDirective));
    });
    const page = context.pages()[0] ?? (await context.newPage());
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(`${ORIGIN}/treemap.html${query}`);
    return { page, errors, close };
  } catch (error) {
    await close();
    throw error;
  }
}
