import { describe, expect, it } from 'vitest';
import en from '../src/i18n/en.js';
import {
  doneEvent,
  PROGRESS_GAP_MS,
  progressEvents,
  recording,
  startEvent,
  registerMainPageHooks,
  waitForTreemap,
} from './mainBrowser.js';

const openMain = registerMainPageHooks();

// Waits until the bar's fill, animated over 0.3 s, has reached `pct` % of the bar.
function barFilledTo(page, pct) {
  return page.waitForFunction((wanted) => {
    const fill = document.getElementById('pbar-fill');
    return Math.abs(fill.getBoundingClientRect().width - (fill.parentElement.clientWidth * wanted) / 100) < 0.5;
  }, pct);
}

// Pictures for a person to look at, at the main window's size.
describe('main page screenshots', () => {
  it.each(['light', 'dark'])('welcome, scanning, done and drive picker, %s theme', async (theme) => {
    const main = await openMain({ theme });
    const { page } = main;
    await page.locator('#welcome .drive').first().waitFor();
    await page.locator('#welcome .drive').first().hover();
    await main.screenshot(`main-welcome-${theme}`);

    await main.emit(startEvent);
    for (const event of progressEvents.slice(1, 3)) {
      await page.waitForTimeout(PROGRESS_GAP_MS);
      await main.emit(event);
    }
    await waitForTreemap(page);
    await expect.poll(() => main.text('#pbar-text')).not.toBe('0%');
    await main.screenshot(`main-scanning-${theme}`);

    await main.emit(doneEvent);
    await expect.poll(() => main.text('#st-stats')).toBe(en['status.done']);
    // The bar's width is animated.
    await page
      .locator('#pbar-fill')
      .evaluate((bar) => Promise.all(bar.getAnimations().map((animation) => animation.finished)));
    await page.mouse.move(550, 400);
    await page.locator('#tooltip').waitFor();
    await main.screenshot(`main-done-${theme}`);

    await page.locator('#btn-scan').click();
    await page.locator('#dlg-scan .drive').first().waitFor();
    await main.screenshot(`main-drive-picker-${theme}`);
  });

  it.each(['light', 'dark'])('the status bar at 99 %% while scanning and finished, %s theme', async (theme) => {
    const main = await openMain({ theme });
    const { page } = main;
    const [drive] = recording.drives;
    const nearlyDone = { ...progressEvents.at(-1), bytes: drive.total, done_dirs: 1999, total_dirs: 2000 };
    await main.emit(startEvent);
    // Progress counts once the drive of the scan root is known.
    await expect
      .poll(
        async () => {
          await main.emit(nearlyDone);
          return main.text('#pbar-text');
        },
        { timeout: 15000, interval: PROGRESS_GAP_MS },
      )
      .toBe('99%');
    await barFilledTo(page, 99);
    await main.screenshot(`main-bar-scanning-${theme}`, '#status');

    await main.emit(doneEvent);
    await expect.poll(() => main.text('#pbar-text')).toBe('100%');
    await barFilledTo(page, 100);
    await main.screenshot(`main-bar-done-${theme}`, '#status');
  });
});
