import { mkdir } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterEach, describe, expect, it } from 'vitest';
import { openTestPage } from './testPage.js';
import { screenshotDir } from './trayBrowser.js';

const entry = join(dirname(fileURLToPath(import.meta.url)), 'settingsPage.jsx');
const NOTES = 'Faster scans of large folders.\nThe tray menu follows the theme.\n<b>Not markup</b>';

let opened;
afterEach(async () => {
  if (opened) {
    expect(opened.errors).toEqual([]);
    expect(await opened.page.evaluate(() => window.__violations)).toEqual([]);
    await opened.close();
  }
  opened = undefined;
});

async function openSettings({ theme = 'light', lang = 'en' } = {}) {
  opened = await openTestPage({
    html: 'settings.html',
    entry,
    viewport: { width: 1100, height: 750 },
    stored: { vorntide_theme: theme, vorntide_lang: lang },
  });
  await opened.page.locator('#settings').waitFor();
  return opened.page;
}

async function screenshot(page, name) {
  await mkdir(screenshotDir, { recursive: true });
  await page.screenshot({ path: join(screenshotDir, `${name}.png`) });
}

// Offers an update through the stand-in updater and waits for the dialog.
async function offerUpdate(page) {
  await page.evaluate((notes) => {
    window.__shell.update = { version: '1.2.0', body: notes, date: '2026-12-01T00:00:00Z' };
    return window.__page.checkNow();
  }, NOTES);
  await page.locator('dialog.vyk-update').waitFor();
}

async function statusReads(page, text) {
  await page.locator('.vyk-update-status', { hasText: text }).waitFor();
}

function sendDownload(page, method, ...args) {
  return page.evaluate(([name, values]) => window.__shell.download[name](...values), [method, args]);
}

describe('Settings view in Chromium', () => {
  it.each([
    ['light', 'en'],
    ['dark', 'en'],
    ['light', 'de'],
  ])('shows both sections in the %s theme (%s)', async (theme, lang) => {
    const page = await openSettings({ theme, lang });
    await page.locator('.set-nav-item.on').hover();
    await screenshot(page, `settings-general-${lang}-${theme}`);
    await page.locator('.set-nav-item').nth(1).click();
    await page.locator('.vyk-about').waitFor();
    await screenshot(page, `settings-about-${lang}-${theme}`);
    const layout = await page.evaluate(() => {
      const box = (selector) => document.querySelector(selector).getBoundingClientRect();
      return {
        nav: box('.set-nav').width,
        header: box('#settings > .vyk-winheader').width,
        close: box('.vyk-winheader-close').right,
      };
    });
    expect(layout).toEqual({ nav: 168, header: 1100, close: expect.closeTo(1088, 0) });
  });

  it('keeps the root class maximized while the Settings view opens and closes', async () => {
    const page = await openSettings();
    await page.locator('button[title="Maximize"]').click();
    await page.locator('button[title="Restore"]').waitFor();
    expect(await page.evaluate(() => document.documentElement.classList.contains('maximized'))).toBe(true);
    await page.locator('.vyk-winheader-close').click();
    await page.locator('#settings').waitFor({ state: 'detached' });
    await page.evaluate(() => window.__page.openSettings());
    await page.locator('button[title="Restore"]').waitFor();
    expect(await page.evaluate(() => document.documentElement.classList.contains('maximized'))).toBe(true);
  });

  it('shows the log-folder notice above the view', async () => {
    const page = await openSettings({ theme: 'dark' });
    await page.evaluate(() => (window.__shell.answers.open_log_dir = false));
    await page.locator('.set-nav-item').nth(1).click();
    await page.getByRole('button', { name: 'Open', exact: true }).click();
    const notice = page.locator('#toasts .toast.err.show');
    await notice.waitFor();
    await notice.evaluate((element) => Promise.all(element.getAnimations().map((animation) => animation.finished)));
    // The notices ignore the pointer; hit-test them as if they did not.
    const onTop = await notice.evaluate((element) => {
      element.parentElement.style.pointerEvents = 'auto';
      const { left, top, width, height } = element.getBoundingClientRect();
      const hit = document.elementFromPoint(left + width / 2, top + height / 2);
      element.parentElement.style.pointerEvents = '';
      return element.contains(hit);
    });
    expect(onTop).toBe(true);
    await screenshot(page, 'settings-notice-dark');
    expect(await notice.textContent()).toBe('Log folder is not available (logging not initialized)');
  });
});

describe('update dialog in Chromium', () => {
  it.each(['light', 'dark'])('in each phase, %s theme', async (theme) => {
    const page = await openSettings({ theme });
    await offerUpdate(page);
    await screenshot(page, `update-offered-${theme}`);
    expect(await page.locator('.vyk-update-notes').textContent()).toBe(NOTES);

    await page.getByRole('button', { name: 'Update now' }).click();
    await sendDownload(page, 'send', { event: 'Started', data: { contentLength: 1000 } });
    await sendDownload(page, 'send', { event: 'Progress', data: { chunkLength: 420 } });
    await statusReads(page, '42%');
    await screenshot(page, `update-downloading-${theme}`);

    await sendDownload(page, 'fail', 'connection reset');
    await statusReads(page, 'Update download failed.');
    await screenshot(page, `update-error-${theme}`);

    await page.getByRole('button', { name: 'Retry' }).click();
    await sendDownload(page, 'send', { event: 'Finished' });
    await statusReads(page, '99%');
    await sendDownload(page, 'finish');
    await statusReads(page, 'ready to install');
    await screenshot(page, `update-ready-${theme}`);
    await page.getByRole('button', { name: 'Install and Restart' }).click();
    const calls = await page.evaluate(() => window.__shell.calls);
    expect(calls.filter(({ name }) => name === 'relaunch')).toHaveLength(1);
    expect(calls.filter(({ name }) => name === 'debug_log').map(({ args }) => args.msg)).toEqual([
      'updater download failed: connection reset',
      'updater installed 1.2.0',
    ]);
  });

  it('dismisses an offer on Escape, and the same key press closes the Settings view', async () => {
    const page = await openSettings();
    await offerUpdate(page);
    await page.keyboard.press('Escape');
    await page.locator('dialog.vyk-update').waitFor({ state: 'detached' });
    await page.locator('#settings').waitFor({ state: 'detached' });
  });

  it('stays open on Escape while downloading, however often it is pressed', async () => {
    const page = await openSettings();
    await offerUpdate(page);
    await page.getByRole('button', { name: 'Update now' }).click();
    await statusReads(page, '0%');
    for (let press = 0; press < 3; press += 1) await page.keyboard.press('Escape');
    // The first press closes the Settings view; once it is gone, the presses have been handled.
    await page.locator('#settings').waitFor({ state: 'detached' });
    expect(await page.evaluate(() => document.querySelector('dialog.vyk-update')?.open)).toBe(true);
  });
});
