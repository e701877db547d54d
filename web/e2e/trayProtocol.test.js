import { describe, expect, it } from 'vitest';
import { commandCalls, registerTrayPageHooks } from './trayBrowser.js';

const openTray = registerTrayPageHooks();
const FIT_CALL = 'window.__zqTrayFit && window.__zqTrayFit();';

const blurWindow = (page) => page.evaluate(() => window.dispatchEvent(new Event('blur')));

describe('tray page protocol', () => {
  it('hides its window at load and asks for 210 x 101 on load and on every fit call', async () => {
    const tray = await openTray();
    const first = await tray.waitForCalls('resize_tray_menu', 1);
    expect(first[0].args).toEqual({ width: 210, height: 101 });
    expect(commandCalls(await tray.calls(), 'hide')).toHaveLength(1);
    const box = await tray.page.locator('.vyk-traymenu').boundingBox();
    expect([box.width, box.height]).toEqual([210, 99]);

    await tray.page.evaluate(FIT_CALL);
    await tray.page.evaluate(FIT_CALL);
    const after = await tray.waitForCalls('resize_tray_menu', first.length + 2);
    expect(after.slice(first.length).map((call) => call.args)).toEqual([
      { width: 210, height: 101 },
      { width: 210, height: 101 },
    ]);
    expect(tray.errors).toEqual([]);
    expect(await tray.violations()).toEqual([]);
  });

  it('sends the chosen entry and ignores the separator', async () => {
    const tray = await openTray();
    await tray.page.locator('.vyk-traymenu-sep').click({ force: true });
    await tray.page.getByRole('menuitem', { name: 'Preferences...' }).click();
    await tray.page.getByRole('menuitem', { name: 'Quit' }).click();
    const actions = await tray.waitForCalls('tray_menu_action', 2);
    expect(actions.map((call) => call.args)).toEqual([{ action: 'prefs' }, { action: 'quit' }]);
  });

  it.each([
    ['Escape', (page) => page.keyboard.press('Escape')],
    ['blur', blurWindow],
  ])('%s fades the menu out and hides the window about 100 ms later', async (_, close) => {
    const tray = await openTray();
    await close(tray.page);
    const [, hide] = await tray.waitForCalls('hide', 2);
    const fades = await tray.fades();
    expect(fades.map((fade) => fade.closing)).toEqual([true, false]);
    // The fade starts as the page handles the request, and the hide follows its end at once.
    const [requested] = await tray.closeRequests();
    expect(hide.at - requested).toBeGreaterThanOrEqual(95);
    expect(hide.closing).toBe(false);
  });

  it('Escape followed by blur hides twice and leaves the menu opaque', async () => {
    const tray = await openTray();
    await tray.page.keyboard.press('Escape');
    await blurWindow(tray.page);
    await tray.waitForCalls('hide', 3);
    // Both closes have run their course and the fade is undone; no other hide came with them.
    await expect
      .poll(() => tray.page.locator('#tray-root').evaluate((root) => getComputedStyle(root).opacity))
      .toBe('1');
    expect(commandCalls(await tray.calls(), 'hide')).toHaveLength(3);
  });

  it('renders outside the desktop program without hiding anything', async () => {
    const tray = await openTray({ withApi: false });
    await tray.page.getByRole('menuitem', { name: 'Quit' }).click();
    await tray.page.evaluate(FIT_CALL);
    expect(await tray.page.locator('.vyk-traymenu-label').allTextContents()).toEqual(['Preferences...', 'Quit']);
    expect(await tray.calls()).toEqual([]);
    expect(tray.errors).toEqual([]);
  });
});
