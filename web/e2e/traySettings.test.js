import { describe, expect, it } from 'vitest';
import { registerTrayPageHooks } from './trayBrowser.js';

const openTray = registerTrayPageHooks();
const isLight = (page) => page.evaluate(() => document.documentElement.classList.contains('light'));
const menuBackground = (page) =>
  page.locator('.vyk-traymenu').evaluate((menu) => getComputedStyle(menu).backgroundColor);

// Switches the system setting and waits for the frame in which the page heard of it.
async function setSystemScheme(page, colorScheme) {
  await page.emulateMedia({ colorScheme });
  await page.waitForFunction(
    (dark) => matchMedia('(prefers-color-scheme: dark)').matches === dark,
    colorScheme === 'dark',
  );
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
}

describe('tray page settings from local storage', () => {
  it.each([
    ['zh-TW', 'de-DE', ['首选项...', '退出'], '菜单'],
    ['en', 'de-DE', ['Preferences...', 'Quit'], 'Tray menu'],
    [undefined, 'ja-JP', ['環境設定', '終了'], 'メニュー'],
    [undefined, 'es-ES', ['Preferencias', 'Salir'], 'Menú'],
    ['fr', 'de-DE', ['Preferences...', 'Quit'], 'Tray menu'],
  ])('stored language %j in a %s webview shows %j', async (lang, locale, labels, menuName) => {
    const tray = await openTray({ locale, stored: lang === undefined ? {} : { vorntide_lang: lang } });
    expect(await tray.page.locator('.vyk-traymenu-label').allTextContents()).toEqual(labels);
    expect(await tray.page.getByRole('menu').getAttribute('aria-label')).toBe(menuName);
  });

  it('keeps a stored light theme when the system turns dark', async () => {
    const tray = await openTray({ colorScheme: 'dark', stored: { vorntide_theme: 'light' } });
    expect(await isLight(tray.page)).toBe(true);
    await setSystemScheme(tray.page, 'light');
    await setSystemScheme(tray.page, 'dark');
    expect(await isLight(tray.page)).toBe(true);
    expect(await menuBackground(tray.page)).toBe('rgb(255, 255, 255)');
  });

  it('follows every system change under the theme "system"', async () => {
    const tray = await openTray({ colorScheme: 'dark', stored: { vorntide_theme: 'system' } });
    expect(await menuBackground(tray.page)).toBe('rgb(34, 37, 45)');
    // The page hears of a system change through an event: wait for it.
    await setSystemScheme(tray.page, 'light');
    await expect.poll(() => menuBackground(tray.page)).toBe('rgb(255, 255, 255)');
    await setSystemScheme(tray.page, 'dark');
    await expect.poll(() => menuBackground(tray.page)).toBe('rgb(34, 37, 45)');
  });
});
