// Opens the built tray page in headless Chromium with a stand-in for the
// shell's page API that records every call.
import { existsSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterEach, beforeAll, expect } from 'vitest';
import { CONTENT_SECURITY_POLICY, newBrowserContext, ORIGIN, STYLE_NONCE } from './chromium.js';

const webDir = join(dirname(fileURLToPath(import.meta.url)), '..');
export const distDir = join(webDir, 'dist');
export const screenshotDir = join(webDir, 'test-output');
export const TRAY_URL = `${ORIGIN}/tray_menu.html?v=2`;

// Runs in the page before its script: the page API stand-in and the stored settings.
function prepareWindow({ withApi, stored }) {
  for (const [key, value] of Object.entries(stored)) localStorage.setItem(key, value);
  window.__calls = [];
  window.__violations = [];
  window.__fades = [];
  // When each key press or blur reached the window, before the page handles it: an
  // observer's records come later, by however long the page is busy.
  window.__closeRequests = [];
  for (const type of ['keydown', 'blur']) {
    window.addEventListener(type, () => window.__closeRequests.push(performance.now()), true);
  }
  document.addEventListener('DOMContentLoaded', () => {
    const root = document.getElementById('tray-root');
    new MutationObserver(() => {
      window.__fades.push({ closing: root.classList.contains('closing') });
    }).observe(root, { attributeFilter: ['class'] });
  });
  document.addEventListener('securitypolicyviolation', (event) => window.__violations.push(event.violatedDirective));
  if (!withApi) return;
  const record = (command, args) => {
    const root = document.getElementById('tray-root');
    window.__calls.push({
      command,
      args,
      at: performance.now(),
      closing: Boolean(root?.classList.contains('closing')),
    });
  };
  window.__VORNTIDE__ = {
    invoke: (command, args) => {
      record(command, args);
      return Promise.resolve(null);
    },
    window: {
      hide: () => {
        record('hide');
        return Promise.resolve();
      },
    },
  };
}

export async function serveDist(route) {
  const { pathname } = new URL(route.request().url());
  const file = join(distDir, pathname);
  if (!file.startsWith(distDir) || !existsSync(file)) return route.fulfill({ status: 404, body: '' });
  if (!file.endsWith('.html')) return route.fulfill({ path: file });
  const html = await readFile(file, 'utf8');
  return route.fulfill({
    contentType: 'text/html; charset=utf-8',
    headers: { 'Content-Security-Policy': CONTENT_SECURITY_POLICY },
    body: html.replaceAll('__VORNTIDE_STYLE_NONCE__', STYLE_NONCE),
  });
}

export async function openTrayPage({ locale = 'en-US', colorScheme = 'light', stored = {}, withApi = true } = {}) {
  const context = await newBrowserContext({ locale, colorScheme, viewport: { width: 210, height: 101 } });
  const errors = [];
  try {
    await context.route(`${ORIGIN}/**`, serveDist);
    await context.addInitScript(prepareWindow, { withApi, stored });
    const page = await context.newPage();
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(TRAY_URL);
    await page.locator('.vyk-traymenu').waitFor();
    const calls = () => page.evaluate(() => window.__calls);
    return {
      page,
      errors,
      calls,
      violations: () => page.evaluate(() => window.__violations),
      // Every change of the root's "closing" class.
      fades: () => page.evaluate(() => window.__fades),
      closeRequests: () => page.evaluate(() => window.__closeRequests),
      // Resolves with the calls of one command once at least `count` were made.
      async waitForCalls(command, count) {
        await page.waitForFunction(
          ([name, expected]) => window.__calls.filter((call) => call.command === name).length >= expected,
          [command, count],
        );
        return commandCalls(await calls(), command);
      },
      close: () => context.close(),
    };
  } catch (error) {
    await context.close();
    throw error;
  }
}

export function commandCalls(calls, command) {
  return calls.filter((call) => call.command === command);
}

// Registers the hooks of a test file for the built page `file` and returns
// `open`. After each test the page must have had no script error and no
// policy violation.
export function registerPageHooks(file, open) {
  let opened;
  beforeAll(() => {
    if (!existsSync(join(distDir, file))) throw new Error('build the pages first: node build.mjs');
  });
  afterEach(async () => {
    if (!opened) return;
    const page = opened;
    opened = undefined;
    try {
      expect(page.errors).toEqual([]);
      expect(await page.violations()).toEqual([]);
    } finally {
      await page.close();
    }
  });
  return async (options) => (opened = await open(options));
}

export function registerTrayPageHooks() {
  return registerPageHooks('tray_menu.html', openTrayPage);
}
