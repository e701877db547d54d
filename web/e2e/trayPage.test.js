import { existsSync } from 'node:fs';
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { distDir, openTrayPage, screenshotDir } from './trayBrowser.js';

let tray;

beforeAll(() => {
  if (!existsSync(join(distDir, 'tray_menu.html'))) throw new Error('build the pages first: node build.mjs');
});

afterEach(async () => {
  await tray?.close();
  tray = undefined;
});

const open = async (options) => (tray = await openTrayPage(options));
const commands = (calls, name) => calls.filter((call) => call.command === name);
const labels = () => tray.page.locator('.vyk-traymenu-label').allTextContents();
const isClosing = () => tray.page.locator('#tray-root.closing').count().then((count) => count === 1);

async function waitForCalls(name, count) {
  await tray.page.waitForFunction(
    ([command, expected]) => window.__calls.filter((call) => call.command === command).length >= expected,
    [name, count],
  );
  return commands(await tray.calls(), name);
}

describe('tray page in Chromium', () => {
  it('hides its window at load and asks for 210 x 101 on load and on every fit call', async () => {
    await open();
    const first = await waitForCalls('resize_tray_menu', 1);
    expect(first[0].args).toEqual({ width: 210, height: 101 });
    expect(commands(await tray.calls(), 'hide')).toHaveLength(1);
    const box = await tray.page.locator('.vyk-traymenu').boundingBox();
    expect([box.width, box.height]).toEqual([210, 99]);

    const before = first.length;
    await tray.page.evaluate('window.__zqTrayFit && window.__zqTrayFit();');
    await tray.page.evaluate('window.__zqTrayFit && window.__zqTrayFit();');
    const after = await waitForCalls('resize_tray_menu', before + 2);
    expect(after.slice(before).map((call) => call.args)).toEqual([
      { width: 210, height: 101 },
      { width: 210, height: 101 },
    ]);
    expect(tray.errors).toEqual([]);
  });

  it('sends the chosen entry and ignores the separator', async () => {
    await open();
    await tray.page.locator('.vyk-traymenu-sep').click({ force: true });
    await tray.page.getByRole('menuitem', { name: 'Preferences...' }).click();
    await tray.page.getByRole('menuitem', { name: 'Quit' }).click();
    const actions = await waitForCalls('tray_menu_action', 2);
    expect(actions.map((call) => call.args)).toEqual([{ action: 'prefs' }, { action: 'quit' }]);
  });

  it.each([
    ['Escape', (page) => page.keyboard.press('Escape')],
    ['blur', (page) => page.evaluate(() => window.dispatchEvent(new Event('blur')))],
  ])('%s fades the menu out and hides the window about 100 ms later', async (_, close) => {
    await open();
    await close(tray.page);
    expect(await isClosing()).toBe(true);
    const hides = await waitForCalls('hide', 2);
    expect(hides[1].closing).toBe(false);
    expect(await isClosing()).toBe(false);
  });

  it('Escape followed by blur hides twice and leaves the menu opaque', async () => {
    await open();
    await tray.page.keyboard.press('Escape');
    await tray.page.evaluate(() => window.dispatchEvent(new Event('blur')));
    await waitForCalls('hide', 3);
    await tray.page.waitForTimeout(150);
    expect(commands(await tray.calls(), 'hide')).toHaveLength(3);
    expect(await tray.page.locator('#tray-root').evaluate((root) => getComputedStyle(root).opacity)).toBe('1');
  });

  it.each([
    ['zh-TW', 'de-DE', ['首选项...', '退出'], '菜单'],
    ['en', 'de-DE', ['Preferences...', 'Quit'], 'Tray menu'],
    [undefined, 'ja-JP', ['環境設定', '終了'], 'メニュー'],
    [undefined, 'es-ES', ['Preferencias', 'Salir'], 'Menú'],
    ['fr', 'de-DE', ['Preferences...', 'Quit'], 'Tray menu'],
  ])('stored language %j in a %s webview shows %j', async (lang, locale, expected, menuName) => {
    await open({ locale, stored: lang === undefined ? {} : { vorntide_lang: lang } });
    expect(await labels()).toEqual(expected);
    expect(await tray.page.getByRole('menu').getAttribute('aria-label')).toBe(menuName);
  });

  it('keeps a stored light theme when the system turns dark', async () => {
    await open({ colorScheme: 'dark', stored: { vorntide_theme: 'light' } });
    const isLight = () => tray.page.evaluate(() => document.documentElement.classList.contains('light'));
    expect(await isLight()).toBe(true);
    await tray.page.emulateMedia({ colorScheme: 'light' });
    await tray.page.emulateMedia({ colorScheme: 'dark' });
    expect(await isLight()).toBe(true);
  });

  it('follows every system change under the theme "system"', async () => {
    await open({ colorScheme: 'dark', stored: { vorntide_theme: 'system' } });
    const menuBackground = () =>
      tray.page.locator('.vyk-traymenu').evaluate((menu) => getComputedStyle(menu).backgroundColor);
    expect(await menuBackground()).toBe('rgb(34, 37, 45)');
    await tray.page.emulateMedia({ colorScheme: 'light' });
    expect(await menuBackground()).toBe('rgb(255, 255, 255)');
    await tray.page.emulateMedia({ colorScheme: 'dark' });
    expect(await menuBackground()).toBe('rgb(34, 37, 45)');
  });

  it('renders outside the desktop program without hiding anything', async () => {
    await open({ withApi: false });
    expect(await labels()).toEqual(['Preferences...', 'Quit']);
    await tray.page.getByRole('menuitem', { name: 'Quit' }).click();
    await tray.page.evaluate('window.__zqTrayFit && window.__zqTrayFit();');
    expect(await tray.calls()).toEqual([]);
    expect(tray.errors).toEqual([]);
  });
});

describe('tray page screenshots', () => {
  it.each([
    ['en', 'light'],
    ['en', 'dark'],
    ['de', 'light'],
    ['de', 'dark'],
  ])('menu in %s, %s theme', async (lang, theme) => {
    await open({ stored: { vorntide_lang: lang, vorntide_theme: theme } });
    await mkdir(screenshotDir, { recursive: true });
    await tray.page.getByRole('menuitem').first().hover();
    await tray.page.screenshot({ path: join(screenshotDir, `tray_menu-${lang}-${theme}.png`), omitBackground: true });
  });
});
