// How the browser tests and the benchmark run Debian's Chromium and serve pages.
import { chromium } from 'playwright-core';

export const ORIGIN = 'http://vorntide.localhost';
// Served the way the shell serves its pages: the configured policy, with a
// fresh nonce written over the page's style-nonce placeholder.
export const STYLE_NONCE = 'e2e5c0ffee';
export const CONTENT_SECURITY_POLICY = [
  "default-src 'self'",
  "script-src 'self'",
  `style-src 'self' 'unsafe-inline' 'nonce-${STYLE_NONCE}'`,
  "img-src 'self' data: blob:",
  "connect-src 'self' ipc:",
  "font-src 'self' data:",
  "object-src 'none'",
  "base-uri 'self'",
].join('; ');

export const CHROMIUM_ARGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

let browser;

// One Chromium for a whole test file: each page gets a context of its own, as
// separate as a fresh profile and much quicker to open.
export async function newBrowserContext(options) {
  browser ??= chromium.launch({ executablePath: '/usr/bin/chromium', args: CHROMIUM_ARGS });
  return (await browser).newContext(options);
}

export async function closeBrowser() {
  const launched = browser;
  browser = undefined;
  await (await launched)?.close();
}
