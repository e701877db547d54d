// Opens the built main page (dist/index.html) in headless Chromium under the
// shell's policy, over the stand-in shell of mainShell.js fed with the
// recorded scan of fixtures/mainScan.json.
import { readFileSync } from 'node:fs';
import { mkdir } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { expect } from 'vitest';
import { dictionaries } from '../src/i18n/dictionaries.js';
import { newBrowserContext, ORIGIN } from './chromium.js';
import { installMainShell } from './mainShell.js';
import { screenshotDir, serveDist, registerPageHooks } from './trayBrowser.js';

const e2eDir = dirname(fileURLToPath(import.meta.url));
export const recording = JSON.parse(readFileSync(join(e2eDir, 'fixtures', 'mainScan.json'), 'utf8'));
export const VIEWPORT = { width: 1100, height: 750 };

// The completed scan's events by kind, and the cancelled scan's.
export const completed = recording.completed.events;
export const startEvent = completed.find((event) => event.t === 'start');
export const progressEvents = completed.filter((event) => event.t === 'progress');
export const doneEvent = completed.find((event) => event.t === 'done');
export const cancelled = recording.cancelled.events;
export const rootPage = recording.completed.listings['0'];

// Progress events are taken at most every 450 ms.
export const PROGRESS_GAP_MS = 500;

// The page starts over a Linux shell (as the recording was made) whose
// commands named in `holding` wait for the test from the first call.
export async function openMainPage({ theme = 'dark', lang = 'en', stored = {}, holding = [] } = {}) {
  const context = await newBrowserContext({ viewport: VIEWPORT, colorScheme: theme === 'light' ? 'light' : 'dark' });
  const close = () => context.close();
  try {
    await context.route(`${ORIGIN}/**`, serveDist);
    await context.addInitScript(installMainShell, {
      drives: recording.drives,
      listings: recording.completed.listings,
      stored: { vorntide_theme: theme, vorntide_lang: lang, ...stored },
      platform: 'linux',
      holding,
    });
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(`${ORIGIN}/index.html`);
    await page.locator('#toolbar').waitFor();
    return mainPageDriver(page, errors, close);
  } catch (error) {
    await close();
    throw error;
  }
}

function mainPageDriver(page, errors, close) {
  const driver = {
    page,
    errors,
    close,
    violations: () => page.evaluate(() => window.__violations),
    // The recorded calls of one command (or window operation), in order.
    calls: (name) => page.evaluate((wanted) => window.__shell.calls.filter((call) => call.name === wanted), name),
    async waitForCalls(name, count = 1) {
      await page.waitForFunction(
        ([wanted, least]) => window.__shell.calls.filter((call) => call.name === wanted).length >= least,
        [name, count],
      );
      return driver.calls(name);
    },
    // Fires scan events at the page, each as the shell would.
    emit: (...events) =>
      page.evaluate((payloads) => payloads.forEach((payload) => window.__shell.emit('scan_event', payload)), events),
    // Sets how the stand-in answers a command: a value, or {reject: text}.
    answer: (command, value) =>
      page.evaluate(([name, answer]) => (window.__shell.answers[name] = answer), [command, value]),
    // Makes every listing carry this epoch (null: the epoch it was asked for).
    answerListingsWithEpoch: (epoch) => page.evaluate((value) => (window.__shell.listingEpoch = value), epoch),
    // Refuses listings of any other epoch than this one (null: refuses none).
    listOnlyEpoch: (epoch) => page.evaluate((value) => (window.__shell.treeEpoch = value), epoch),
    // Holds the calls of a command until `release` answers them.
    hold: (command) => page.evaluate((name) => window.__shell.holding.add(name), command),
    // Waits until `count` calls of a held command wait for their answers.
    async waitForHeld(command, count = 1) {
      await page.waitForFunction(
        ([name, least]) => window.__shell.held.filter((call) => call.name === name).length >= least,
        [command, count],
      );
    },
    // Answers the `at`-th held call of a command (with `value` when given,
    // else as usual) and resolves once the page has taken the answer in.
    release: (command, at, ...value) =>
      page.evaluate(
        async ([name, index, given]) => {
          window.__shell.held.filter((call) => call.name === name)[index].release(...given);
          await new Promise((resolve) => setTimeout(resolve));
        },
        [command, at, value],
      ),
    text: (selector) => page.locator(selector).textContent(),
    // The whole window, or only the element of `selector`.
    async screenshot(name, selector) {
      await mkdir(screenshotDir, { recursive: true });
      const path = join(screenshotDir, `${name}.png`);
      await (selector ? page.locator(selector).screenshot({ path }) : page.screenshot({ path }));
    },
  };
  return driver;
}

export function registerMainPageHooks() {
  return registerPageHooks('index.html', openMainPage);
}

// How many distinct colours a grid of canvas samples shows (1 for a canvas
// painted in its background alone).
export function canvasColours(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('treemap');
    const { data, width, height } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    const colours = new Set();
    for (let y = 5; y < height; y += 17) {
      for (let x = 5; x < width; x += 17) {
        const at = (y * width + x) * 4;
        colours.add((data[at] << 16) | (data[at + 1] << 8) | data[at + 2]);
      }
    }
    return colours.size;
  });
}

// Waits until the treemap shows tiles (a data change draws within 500 ms).
export async function waitForTreemap(page) {
  await expect.poll(() => canvasColours(page)).toBeGreaterThan(3);
}

// Moves the mouse over the canvas on a 20 px grid until the tooltip names
// `name` with `path` on its second line; returns that point (client
// coordinates), or null. Tiles at least 20 px wide and high are found.
export function findTile(page, { name, path }) {
  return page.evaluate(
    ([wantedName, wantedPath]) => {
      const canvas = document.getElementById('treemap');
      const tooltip = document.getElementById('tooltip');
      const box = canvas.getBoundingClientRect();
      for (let y = box.top + 3; y < box.bottom; y += 20) {
        for (let x = box.left + 3; x < box.right; x += 20) {
          canvas.dispatchEvent(new MouseEvent('mousemove', { clientX: x, clientY: y, bubbles: true }));
          if (tooltip.style.display === 'none') continue;
          const [shownName, shownPath] = [...tooltip.children].map((line) => line.textContent);
          if (shownName === wantedName && shownPath === wantedPath) return { x, y };
        }
      }
      return null;
    },
    [name, path],
  );
}

// Shows the recorded scan to its end on an opened page, its root listing
// first given the extra rows; returns the page's driver.
export async function showRecordedScan(main, rows = []) {
  if (rows.length > 0) await main.page.evaluate((extra) => window.__shell.listings[0].items.push(...extra), rows);
  await main.emit(...completed);
  await expect.poll(() => main.text('#st-stats')).toBe(dictionaries.en['status.done']);
  await waitForTreemap(main.page);
  return main;
}

// The client point of a tile found by findTile; fails the test without one.
export async function tileAt(page, tile) {
  const point = await findTile(page, tile);
  expect(point, `tile ${tile.path}`).not.toBeNull();
  return point;
}

// The breadcrumb's names, root first.
export const crumbs = (page) => page.locator('#breadcrumb .crumb').allTextContents();

// The row of a listing with the most bytes.
export const largestRow = (listing) => listing.items.reduce((largest, row) => (row.s > largest.s ? row : largest));
