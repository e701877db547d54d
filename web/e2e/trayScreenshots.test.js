import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { describe, it } from 'vitest';
import { screenshotDir, useTrayPage } from './trayBrowser.js';

const openTray = useTrayPage();

// Pictures for a person to look at; the first entry is hovered.
describe('tray page screenshots', () => {
  it.each([
    ['en', 'light'],
    ['en', 'dark'],
    ['de', 'light'],
    ['de', 'dark'],
  ])('menu in %s, %s theme', async (lang, theme) => {
    const tray = await openTray({ stored: { vorntide_lang: lang, vorntide_theme: theme } });
    await mkdir(screenshotDir, { recursive: true });
    await tray.page.getByRole('menuitem').first().hover();
    await tray.page.screenshot({ path: join(screenshotDir, `tray_menu-${lang}-${theme}.png`), omitBackground: true });
  });
});
