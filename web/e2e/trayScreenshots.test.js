import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { screenshotDir, registerTrayPageHooks } from './trayBrowser.js';

const openTray = registerTrayPageHooks();

const backgroundOf = (locator) => locator.evaluate((element) => getComputedStyle(element).backgroundColor);
const TRANSPARENT = 'rgba(0, 0, 0, 0)';

// Pictures for a person to look at; the first entry is hovered. Each picture
// is checked for what it must show: the language's labels, the theme's
// surface, the hovered entry marked and the menu inside its window.
describe('tray page screenshots', () => {
  it.each([
    ['en', 'light', ['Preferences...', 'Quit'], 'rgb(255, 255, 255)'],
    ['en', 'dark', ['Preferences...', 'Quit'], 'rgb(34, 37, 45)'],
    ['de', 'light', ['Einstellungen', 'Beenden'], 'rgb(255, 255, 255)'],
    ['de', 'dark', ['Einstellungen', 'Beenden'], 'rgb(34, 37, 45)'],
  ])('menu in %s, %s theme', async (lang, theme, labels, surface) => {
    const tray = await openTray({ stored: { vorntide_lang: lang, vorntide_theme: theme } });
    const { page } = tray;
    const [first, last] = await page.getByRole('menuitem').all();
    await first.hover();
    await expect.poll(() => backgroundOf(first)).not.toBe(TRANSPARENT);
    expect(await backgroundOf(last)).toBe(TRANSPARENT);
    expect(await page.locator('.vyk-traymenu-label').allTextContents()).toEqual(labels);
    expect(await backgroundOf(page.locator('.vyk-traymenu'))).toBe(surface);
    const box = await page.locator('.vyk-traymenu').boundingBox();
    expect(box.x >= 0 && box.y >= 0 && box.x + box.width <= 210 && box.y + box.height <= 101).toBe(true);

    await mkdir(screenshotDir, { recursive: true });
    await page.screenshot({ path: join(screenshotDir, `tray_menu-${lang}-${theme}.png`), omitBackground: true });
  });
});
