import { describe, expect, it } from 'vitest';
import { dictionaries } from '../src/i18n/dictionaries.js';
import { PALETTES } from '../src/renderer/colors.js';
import {
  completed,
  findTile,
  recording,
  rootPage,
  showRecordedScan,
  tileAt,
  registerMainPageHooks,
  waitForTreemap,
  crumbs,
  largestRow,
} from './mainBrowser.js';

const openMain = registerMainPageHooks();
const en = dictionaries.en;
const ROOT = recording.root;
const WIDE = { name: 'wide', path: `${ROOT}/wide` };
const BIG_FILE = { name: 'b0', path: `${ROOT}/b0` };

// A page that has shown the recorded scan to its end.
const openScanned = async (options) => showRecordedScan(await openMain(options));

async function openContextMenu(page, tile) {
  const { x, y } = await tileAt(page, tile);
  await page.mouse.click(x, y, { button: 'right' });
  await page.locator('#ctxmenu').waitFor();
  return page
    .locator('#ctxmenu .mi')
    .evaluateAll((entries) => entries.map((entry) => entry.dataset.act ?? entry.textContent));
}

function canvasCorner(page) {
  return page.evaluate(() => {
    const { data } = document.getElementById('treemap').getContext('2d').getImageData(1, 1, 1, 1);
    return `#${[...data.slice(0, 3)].map((value) => value.toString(16).padStart(2, '0')).join('')}`;
  });
}

describe('main page keyboard in Chromium', () => {
  it('closes the Settings view on Escape before it hides the welcome overlay', async () => {
    const main = await openMain();
    const { page } = main;
    await page.locator('#welcome').waitFor();
    await page.locator('#btn-settings').click();
    await page.locator('#settings').waitFor();
    await page.keyboard.press('Escape');
    await page.locator('#settings').waitFor({ state: 'detached' });
    expect(await page.locator('#welcome').isVisible()).toBe(true);
    await page.keyboard.press('Escape');
    await page.locator('#welcome').waitFor({ state: 'detached' });
    expect(await main.calls('start_scan')).toEqual([]);
  });

  // An update that the manual check in the About section offers; its
  // download never ends.
  async function offerUpdateOverSettings(page) {
    await page.evaluate(() => {
      window.__shell.update = {
        version: '1.2.0',
        body: null,
        date: '',
        downloadAndInstall: () => new Promise(() => {}),
      };
    });
    await page.locator('#btn-settings').click();
    await page.locator('#settings .set-nav-item', { hasText: 'About' }).click();
    await page.locator('#settings').getByRole('button', { name: en['tb.checkUpdate'] }).click();
    await page.locator('dialog.vyk-update[open]').waitFor();
  }

  it.each([
    ['offered', 'detached'],
    ['downloading', 'visible'],
  ])(
    'Escape with an update %s over the Settings view closes the view; the dialog is then %s',
    async (phase, dialogState) => {
      const main = await openMain();
      const { page } = main;
      await page.locator('#welcome').waitFor();
      await offerUpdateOverSettings(page);
      if (phase === 'downloading') {
        await page.getByRole('button', { name: 'Update now' }).click();
        await page.locator('.vyk-update-status', { hasText: 'Downloading' }).waitFor();
      }
      await page.keyboard.press('Escape');
      await page.locator('#settings').waitFor({ state: 'detached' });
      await page.locator('dialog.vyk-update').waitFor({ state: dialogState });
      expect(await page.locator('#welcome').isVisible()).toBe(true);
    },
  );

  it('forgets the selection when a new scan starts', async () => {
    const main = await openScanned();
    const { page } = main;
    const { x, y } = await tileAt(page, BIG_FILE);
    await page.mouse.click(x, y);
    await expect.poll(() => main.text('#st-sel')).toMatch(/^Selected: b0 \(/);

    const next = { t: 'start', epoch: completed[0].epoch + 1, path: `${ROOT}-next` };
    await main.emit(next);
    await page.locator('#st-sel').waitFor({ state: 'detached' });
    // The new tree, drawn once its root listing is in, holds a file of the same name; Enter opens nothing.
    const sameName = { name: BIG_FILE.name, path: `${next.path}/${BIG_FILE.name}` };
    await expect.poll(() => findTile(page, sameName)).not.toBeNull();
    await page.keyboard.press('Enter');
    expect(await main.calls('open_explorer')).toEqual([]);
  });

  it('scans the address bar text on Enter there, and opens the selected tile on Enter elsewhere', async () => {
    const main = await openScanned();
    const { page } = main;
    const { x, y } = await tileAt(page, BIG_FILE);
    await page.mouse.click(x, y);
    await expect.poll(() => main.text('#st-sel')).toMatch(/^Selected: b0 \(/);

    // Enter is handled as it is pressed; the count at the end holds any later call.
    await page.locator('#filter').press('Enter');
    expect(await main.calls('open_explorer')).toEqual([]);
    await page.locator('#filter').blur();
    await page.keyboard.press('Enter');
    expect((await main.waitForCalls('open_explorer')).map((call) => call.args)).toEqual([{ path: BIG_FILE.path }]);

    await page.locator('#addr').fill(WIDE.path);
    await page.locator('#addr').press('Enter');
    expect((await main.waitForCalls('start_scan')).map((call) => call.args)).toEqual([{ path: WIDE.path }]);
    expect(await main.calls('open_explorer')).toHaveLength(1);
  });
});

describe('main page canvas in Chromium', () => {
  it('expands a folder from its recorded listing, with back, forward, up and root', async () => {
    const main = await openScanned();
    const { page } = main;
    const wideListing = recording.completed.listings[String(rootPage.items.find((row) => row.n === 'wide').idx)];
    const listed = (await main.calls('list_children')).length;
    const { x, y } = await tileAt(page, WIDE);
    await page.mouse.click(x, y);
    await expect.poll(() => crumbs(page)).toEqual([ROOT, 'wide']);
    expect((await main.calls('list_children')).slice(listed).map((call) => call.args)).toContainEqual({
      epoch: completed[0].epoch,
      idx: wideListing.idx,
      cap: 5000,
    });
    // A file of the folder is laid out inside its frame.
    const file = largestRow(wideListing);
    await tileAt(page, { name: file.n, path: `${WIDE.path}/${file.n}` });

    const enabled = () =>
      Promise.all(['#btn-back', '#btn-fwd', '#btn-up', '#btn-root'].map((id) => page.locator(id).isEnabled()));
    expect(await enabled()).toEqual([true, false, true, true]);
    await page.locator('#btn-back').click();
    await expect.poll(() => crumbs(page)).toEqual([ROOT]);
    expect(await enabled()).toEqual([false, true, false, false]);
    await page.locator('#btn-fwd').click();
    await expect.poll(() => crumbs(page)).toEqual([ROOT, 'wide']);
    await page.locator('#btn-up').click();
    await expect.poll(() => crumbs(page)).toEqual([ROOT]);
    expect(await enabled()).toEqual([true, false, false, false]);
    await page.locator('#btn-back').click();
    await expect.poll(() => crumbs(page)).toEqual([ROOT, 'wide']);
    await page.locator('#btn-root').click();
    await expect.poll(() => crumbs(page)).toEqual([ROOT]);
    // Collapsing all is not a step of the history.
    expect(await enabled()).toEqual([true, true, false, false]);
  });

  it('leaves a folder collapsed when its listing arrives after Back', async () => {
    const main = await openScanned();
    const { page } = main;
    const enabled = () =>
      Promise.all(['#btn-back', '#btn-fwd', '#btn-up', '#btn-root'].map((id) => page.locator(id).isEnabled()));
    const { x, y } = await tileAt(page, WIDE);
    await main.hold('list_children');
    await page.mouse.click(x, y);
    await main.waitForHeld('list_children');
    await page.locator('#btn-back').click();
    await expect.poll(enabled).toEqual([false, true, false, false]);
    await main.release('list_children', 0);
    // A render after the listing was taken in shows where the expansion stands.
    await page.locator('#btn-free').click();
    await expect.poll(() => page.locator('#btn-free').getAttribute('class')).toBe('on');
    expect(await crumbs(page)).toEqual([ROOT]);
    expect(await enabled()).toEqual([false, true, false, false]);
    // Forward expands it again from the listing now at hand.
    await page.locator('#btn-fwd').click();
    await expect.poll(() => crumbs(page)).toEqual([ROOT, 'wide']);
  });

  it.each([
    [4, 'is a click'],
    [5, 'pans and swallows the click'],
  ])('a press moved by %i px before its release %s', async (distance) => {
    const main = await openScanned();
    const { page } = main;
    const { x, y } = await tileAt(page, WIDE);
    const listed = (await main.calls('list_children')).length;
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.mouse.move(x + distance, y, { steps: distance });
    await page.mouse.up();
    if (distance <= 4) {
      await expect.poll(() => crumbs(page)).toEqual([ROOT, 'wide']);
    } else {
      // A click is handled with the release and asks for the folder's listing at once.
      expect(await main.calls('list_children')).toHaveLength(listed);
      expect(await crumbs(page)).toEqual([ROOT]);
    }
  });

  it('shows a name with markup characters as text in the tooltip and the context menu', async () => {
    const main = await openMain();
    const { page } = main;
    const name = '<b>a&b</b> "<img src=x>"';
    await page.evaluate((row) => window.__shell.listings[0].items.push(row), { n: name, d: false, s: 60e9 });
    await main.emit(...completed);
    await waitForTreemap(page);
    const entries = await openContextMenu(page, { name, path: `${ROOT}/${name}` });
    expect(entries.at(-1).slice(0, name.length + 3)).toBe(`${name} · `);
    expect(await page.locator('#tooltip b b, #tooltip img, #ctxmenu b, #ctxmenu img').count()).toBe(0);
  });
});

describe('main page context menu in Chromium', () => {
  it('offers rescan for folders only and closes on a request over empty canvas', async () => {
    const main = await openScanned();
    const { page } = main;
    const folderEntries = await openContextMenu(page, WIDE);
    expect(folderEntries.slice(0, -1)).toEqual(['open', 'copy-path', 'copy-name', 'rescan']);
    expect(folderEntries.at(-1)).toMatch(/^wide · \d/);
    expect(await page.locator('#ctxmenu .mi.disabled').count()).toBe(1);

    await page.mouse.click(5, 5);
    await page.locator('#ctxmenu').waitFor({ state: 'detached' });
    expect((await openContextMenu(page, BIG_FILE)).slice(0, -1)).toEqual(['open', 'copy-path', 'copy-name']);

    // Zoomed out, the corners of the canvas hold no tile.
    const box = await page.locator('#treemap').boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.keyboard.down('Control');
    for (let step = 0; step < 6; step += 1) await page.mouse.wheel(0, 100);
    await page.keyboard.up('Control');
    expect(await page.locator('#ctxmenu').isVisible()).toBe(true);
    await page.mouse.click(box.x + 3, box.y + 3, { button: 'right' });
    await page.locator('#ctxmenu').waitFor({ state: 'detached' });
  });

  it('carries out each entry on a folder tile', async () => {
    const main = await openScanned();
    const { page } = main;
    const cases = [
      [
        'open',
        async () =>
          expect((await main.waitForCalls('open_explorer')).map((c) => c.args)).toEqual([{ path: WIDE.path }]),
      ],
      ['copy-path', () => expect.poll(() => main.text('#st-stats')).toBe(`Copied: ${WIDE.path}`)],
      ['copy-name', () => expect.poll(() => main.text('#st-stats')).toBe('Copied: wide')],
      [
        'rescan',
        async () => expect((await main.waitForCalls('start_scan')).map((c) => c.args)).toEqual([{ path: WIDE.path }]),
      ],
    ];
    for (const [act, check] of cases) {
      await openContextMenu(page, WIDE);
      await page.locator(`#ctxmenu .mi[data-act="${act}"]`).click();
      await page.locator('#ctxmenu').waitFor({ state: 'detached' });
      await check();
    }
  });
});

describe('main page title bar in Chromium', () => {
  it('asks the shell to minimise, maximise and close the window', async () => {
    const main = await openMain();
    const { page } = main;
    const header = page.locator('#app > .vyk-winheader');
    for (const [title, operation] of [
      ['Minimize', 'window.minimize'],
      ['Maximize', 'window.toggleMaximize'],
      ['Close', 'window.close'],
    ]) {
      await header.locator(`button[title="${title}"]`).click();
      await main.waitForCalls(operation);
    }
    const operations = (await page.evaluate(() => window.__shell.calls)).map((call) => call.name);
    expect(operations.filter((name) => /^window\.(minimize|toggleMaximize|close)$/.test(name))).toEqual([
      'window.minimize',
      'window.toggleMaximize',
      'window.close',
    ]);
  });
});

describe('main page drive picker in Chromium', () => {
  it('closes on Escape without a scan and scans the drive of a clicked card', async () => {
    const main = await openScanned();
    const { page } = main;
    const listed = (await main.calls('list_drives')).length;
    await page.locator('#btn-scan').click();
    await page.locator('#dlg-scan').waitFor();
    expect(await main.calls('list_drives')).toHaveLength(listed + 1);
    expect(await page.locator('#dlg-scan-drives .drive .dl').allTextContents()).toEqual(
      recording.drives.map((drive) => drive.letter),
    );
    await page.keyboard.press('Escape');
    await page.locator('#dlg-scan').waitFor({ state: 'hidden' });
    expect(await main.calls('start_scan')).toEqual([]);

    await page.locator('#btn-scan').click();
    await page.locator('#dlg-scan-drives .drive').nth(1).click();
    await page.locator('#dlg-scan').waitFor({ state: 'hidden' });
    expect((await main.waitForCalls('start_scan')).map((call) => call.args)).toEqual([
      { path: recording.drives[1].root },
    ]);
  });
});

describe('main page language and theme in Chromium', () => {
  const TOOLBAR = { '#btn-scan': 'btn.scan', '#btn-export': 'btn.export', '#st-stats': 'status.ready' };
  const toolbarTexts = (page) =>
    Promise.all(Object.keys(TOOLBAR).map((selector) => page.locator(selector).textContent()));
  const expected = (lang) => Object.values(TOOLBAR).map((key) => dictionaries[lang][key]);

  it.each([
    ['de', 'en'],
    ['en', 'zh'],
    ['zh', 'es'],
  ])('switches the texts from %s to %s in the Settings view', async (from, to) => {
    const main = await openMain({ lang: from });
    const { page } = main;
    expect(await toolbarTexts(page)).toEqual(expected(from));
    expect(await page.locator('#btn-settings').getAttribute('title')).toBe(dictionaries[from]['btn.settings']);
    await page.locator('#btn-settings').click();
    await page.locator('#settings select.vyk-select').selectOption(to);
    expect(await toolbarTexts(page)).toEqual(expected(to));
    expect(await page.evaluate(() => localStorage.getItem('vorntide_lang'))).toBe(to);
  });

  it('names the drive kinds and offers Linux paths in the address bar, in every language', async () => {
    const main = await openMain({ lang: 'en' });
    const { page } = main;
    await page.locator('#welcome .drive').first().waitFor();
    const shown = () =>
      Promise.all([
        page.locator('#drives .drive .dk').allTextContents(),
        page.locator('#addr').getAttribute('placeholder'),
      ]);
    const expectedIn = (lang) => [
      ['drive.kind.local', 'drive.kind.ramDisk'].map((key) => dictionaries[lang][key]),
      dictionaries[lang]['addr.placeholderPosix'],
    ];
    expect(recording.drives.map((drive) => drive.kind)).toEqual(['本地磁盘', '内存盘']);
    await expect.poll(shown).toEqual(expectedIn('en'));
    await page.locator('#btn-settings').click();
    for (const lang of ['zh', 'de', 'ja', 'es']) {
      await page.locator('#settings select.vyk-select').selectOption(lang);
      await expect.poll(shown).toEqual(expectedIn(lang));
    }
  });

  it('speaks of Linux from the first frame, before the drive list arrives', async () => {
    const main = await openMain({ holding: ['list_drives'] });
    const { page } = main;
    expect(await page.locator('#addr').getAttribute('placeholder')).toBe(en['addr.placeholderPosix']);
    await main.waitForHeld('list_drives');
    await showRecordedScan(main);
    const { x, y } = await tileAt(page, BIG_FILE);
    await page.mouse.click(x, y);
    const tip = await page.locator('#tooltip').textContent();
    expect(tip).toContain(en['tip.openHintFileManager']);
    expect(tip).not.toContain('Explorer');
    expect(await page.locator('#st-sel').getAttribute('title')).toBe(`${en['sel.openInFileManager']} (Enter)`);
    // Every drive list asked for is still held: none has arrived.
    expect(await main.calls('list_drives')).toHaveLength(await page.evaluate(() => window.__shell.held.length));
  });

  it.each([
    ['dark', 'Light', 'light'],
    ['light', 'Dark', 'dark'],
  ])('turns from %s to the %s theme: root class and canvas background', async (from, option, to) => {
    const main = await openMain({ theme: from });
    const { page } = main;
    const rootIsLight = () => page.evaluate(() => document.documentElement.classList.contains('light'));
    // A scan start draws the canvas; with its listings refused as stale, no tile covers the background.
    await main.answerListingsWithEpoch(0);
    await main.emit(completed[0]);
    await expect.poll(() => canvasCorner(page)).toBe(PALETTES[from].background);
    expect(await rootIsLight()).toBe(from === 'light');

    await page.locator('#btn-settings').click();
    await page.locator('#settings .vyk-seg-opt', { hasText: option }).click();
    expect(await rootIsLight()).toBe(to === 'light');
    await expect.poll(() => canvasCorner(page)).toBe(PALETTES[to].background);
    expect(await page.evaluate(() => localStorage.getItem('vorntide_theme'))).toBe(to);
  });
});
