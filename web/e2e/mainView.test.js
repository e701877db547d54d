import { describe, expect, it } from 'vitest';
import { formatBytes } from '../kit/index.js';
import { dictionaries } from '../src/i18n/dictionaries.js';
import {
  completed,
  findTile,
  openMainPage,
  recording,
  showRecordedScan,
  tileAt,
  registerMainPageHooks,
  crumbs,
} from './mainBrowser.js';

const openMain = registerMainPageHooks();
const en = dictionaries.en;
const ROOT = recording.root;
const WIDE = { name: 'wide', path: `${ROOT}/wide` };
const BIG_FILE = { name: 'b0', path: `${ROOT}/b0` };

// A page that has shown the recorded scan to its end, its root listing
// first given the extra rows.
const openScanned = async ({ rows = [], ...options } = {}) => showRecordedScan(await openMain(options), rows);

const tooltipLines = (page) =>
  page.evaluate(() => {
    const tooltip = document.getElementById('tooltip');
    return tooltip.style.display === 'none' ? null : [...tooltip.children].map((line) => line.textContent);
  });

// The tooltip's lines after a mouse move to the client point, dispatched as
// the browser would (the point may lie between whole pixels).
function tooltipAt(page, x, y) {
  return page.evaluate(
    ([clientX, clientY]) => {
      const canvas = document.getElementById('treemap');
      canvas.dispatchEvent(new MouseEvent('mousemove', { clientX, clientY, bubbles: true }));
      const tooltip = document.getElementById('tooltip');
      return tooltip.style.display === 'none' ? null : [...tooltip.children].map((line) => line.textContent);
    },
    [x, y],
  );
}

const box = (page, selector) => page.locator(selector).boundingBox();

describe('main page pointer in Chromium', () => {
  it('a pan released outside the canvas leaves the next click on the canvas working', async () => {
    const main = await openScanned();
    const { page } = main;
    const start = await tileAt(page, WIDE);
    const status = await box(page, '#status');
    await page.mouse.move(start.x, start.y);
    await page.mouse.down();
    await page.mouse.move(start.x + 20, start.y, { steps: 4 });
    await page.mouse.move(status.x + status.width / 2, status.y + status.height / 2, { steps: 4 });
    await page.mouse.up();
    expect(await crumbs(page)).toEqual([ROOT]);

    const { x, y } = await tileAt(page, WIDE);
    await page.mouse.click(x, y);
    await expect.poll(() => crumbs(page)).toEqual([ROOT, 'wide']);
  });
});

describe('main page texts in Chromium', () => {
  it('shows a name made of placeholders as it is in the status line and the selection', async () => {
    const name = '{s}{f}.txt';
    const size = 60e9;
    const main = await openScanned({ rows: [{ n: name, d: false, s: size }] });
    const { page } = main;
    const { x, y } = await tileAt(page, { name, path: `${ROOT}/${name}` });
    await page.mouse.click(x, y);
    await expect.poll(() => main.text('#st-sel')).toBe(`Selected: ${name} (${formatBytes(size)})`);
    expect(await main.text('#st-stats')).toBe(`${ROOT}/${name} · ${formatBytes(size)} · 1 file`);
  });
});

describe('main page Enter key in Chromium', () => {
  it('opens the selection from the page only, never from a focused control', async () => {
    const main = await openScanned();
    const { page } = main;
    const { x, y } = await tileAt(page, BIG_FILE);
    await page.mouse.click(x, y);
    await expect.poll(() => main.text('#st-sel')).toMatch(/^Selected: b0 \(/);

    // Enter activates a focused toggle; the toggle's own action is done once its class shows.
    await page.locator('#btn-free').focus();
    await page.keyboard.press('Enter');
    await expect.poll(() => page.locator('#btn-free').getAttribute('class')).toBe('on');

    await page.locator('#btn-settings').click();
    await page.locator('#settings .set-nav-item', { hasText: en['set.about'] }).click();
    const openLogs = page.locator('#settings button.vyk-btn', { hasText: en['set.openLogsBtn'] });
    await openLogs.focus();
    await page.keyboard.press('Enter');
    await main.waitForCalls('open_log_dir');
    expect(await main.calls('open_explorer')).toEqual([]);

    await page.keyboard.press('Escape');
    await page.locator('#settings').waitFor({ state: 'detached' });
    await page.evaluate(() => document.activeElement?.blur());
    await page.keyboard.press('Enter');
    expect((await main.waitForCalls('open_explorer')).map((call) => call.args)).toEqual([{ path: BIG_FILE.path }]);
  });
});

describe('main page tooltip in Chromium', () => {
  it('is hidden while the context menu is open and shows again once it closed', async () => {
    const main = await openScanned();
    const { page } = main;
    const { x, y } = await tileAt(page, WIDE);
    await page.mouse.move(x, y);
    await expect.poll(() => tooltipLines(page)).not.toBeNull();
    await page.mouse.click(x, y, { button: 'right' });
    await page.locator('#ctxmenu').waitFor();
    expect(await tooltipLines(page)).toBeNull();
    const menu = await box(page, '#ctxmenu');
    // Over the canvas beside the menu, still hidden.
    const besideX = menu.x > x - 3 ? menu.x - 3 : menu.x + menu.width + 3;
    await page.mouse.move(besideX, y);
    expect(await tooltipLines(page)).toBeNull();

    await page.mouse.click(5, 5);
    await page.locator('#ctxmenu').waitFor({ state: 'detached' });
    await page.mouse.move(x, y);
    await expect.poll(() => tooltipLines(page)).not.toBeNull();
  });

  it('shows what lies under the pointer after a click expanded the folder there', async () => {
    const main = await openScanned();
    const { page } = main;
    const { x, y } = await tileAt(page, WIDE);
    await page.mouse.move(x, y);
    const before = await tooltipLines(page);
    expect(before.slice(0, 2)).toEqual([WIDE.name, WIDE.path]);
    expect(before).toContain(en['tip.expandHint']);
    await page.mouse.click(x, y);
    await expect.poll(() => crumbs(page)).toEqual([ROOT, 'wide']);
    const after = await tooltipLines(page);
    expect(after).not.toEqual(before);
    // The same as a fresh hover there.
    await page.mouse.move(5, 5);
    await page.mouse.move(x, y);
    expect(await tooltipLines(page)).toEqual(after);
  });

  it.each(['dark', 'light'])('stays inside the canvas near its bottom and right edges, %s theme', async (theme) => {
    const main = await openScanned({ theme });
    const { page } = main;
    const canvas = await box(page, '#canvas-wrap');
    const bottom = canvas.y + canvas.height - 4;
    let shown = 0;
    for (let x = canvas.x + 4; x < canvas.x + canvas.width; x += 37) {
      await page.mouse.move(x, bottom);
      if ((await tooltipLines(page)) === null) continue;
      shown += 1;
      const tip = await box(page, '#tooltip');
      expect(tip.y).toBeGreaterThanOrEqual(canvas.y);
      expect(tip.y + tip.height, `tooltip at x ${x}`).toBeLessThanOrEqual(canvas.y + canvas.height);
      expect(tip.x + tip.width).toBeLessThanOrEqual(canvas.x + canvas.width);
    }
    expect(shown).toBeGreaterThan(10);
    // A folder's tooltip, the tallest kind, at the bottom right.
    await page.mouse.move(canvas.x + canvas.width - 60, bottom);
    await main.screenshot(`main-tooltip-bottom-${theme}`);
  });

  it('breaks a long name between its words', async () => {
    const name = 'alphabet soup with several rather long words that need more than one line.txt';
    const main = await openScanned({ rows: [{ n: name, d: false, s: 60e9 }] });
    const { page } = main;
    await tileAt(page, { name, path: `${ROOT}/${name}` });
    const words = await page.evaluate(() => {
      const line = document.querySelector('#tooltip b').firstChild;
      const text = line.textContent;
      const lines = new Set();
      const split = [];
      for (const match of text.matchAll(/\S+/g)) {
        const range = document.createRange();
        range.setStart(line, match.index);
        range.setEnd(line, match.index + match[0].length);
        const rects = [...range.getClientRects()].filter((rect) => rect.width > 0);
        rects.forEach((rect) => lines.add(Math.round(rect.top)));
        if (rects.length !== 1) split.push(match[0]);
      }
      return { lines: lines.size, split };
    });
    expect(words.lines).toBeGreaterThan(1);
    expect(words.split).toEqual([]);
  });
});

describe('main page context menu in Chromium', () => {
  // The menu's box and those of its entries, the name line's parts, and
  // whether the name is cut.
  const menuLayout = (page) =>
    page.evaluate(() => {
      const rect = (element) => {
        const { left, right, top, bottom } = element.getBoundingClientRect();
        return { left, right, top, bottom };
      };
      // The name line: the name, then its size.
      const line = document.querySelector('#ctxmenu .mi.disabled');
      const name = line.firstElementChild ?? line;
      return {
        canvas: rect(document.getElementById('treemap')),
        menu: rect(document.getElementById('ctxmenu')),
        entries: [...document.querySelectorAll('#ctxmenu .mi')].map(rect),
        size: rect(line.lastElementChild ?? line),
        line: line.textContent,
        cut: name.scrollWidth > name.clientWidth && getComputedStyle(name).textOverflow === 'ellipsis',
      };
    });

  const inside = (inner, outer) =>
    inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top && inner.bottom <= outer.bottom;

  it.each([
    ['a 250-character name without spaces', 'n'.repeat(250), true],
    ['a short name', 'short.bin', false],
  ])('of %s stays inside the canvas', async (_, name, cut) => {
    const size = 60e9;
    const main = await openScanned({ rows: [{ n: name, d: false, s: size }] });
    const { page } = main;
    const { x, y } = await tileAt(page, { name, path: `${ROOT}/${name}` });
    await page.mouse.click(x, y, { button: 'right' });
    await page.locator('#ctxmenu').waitFor();
    const layout = await menuLayout(page);
    expect(inside(layout.menu, layout.canvas), JSON.stringify(layout)).toBe(true);
    for (const entry of layout.entries) expect(inside(entry, layout.menu)).toBe(true);
    expect(inside(layout.size, layout.menu)).toBe(true);
    expect(layout.line).toBe(`${name} · ${formatBytes(size)}`);
    expect(layout.cut).toBe(cut);
    if (cut) await main.screenshot('main-ctxmenu-long-name');
  });
});

// The WCAG contrast ratio of two "rgb(r, g, b)" colours.
function contrast(first, second) {
  const luminance = (color) => {
    const [r, g, b] = color
      .match(/\d+(\.\d+)?/g)
      .slice(0, 3)
      .map((value) => {
        const channel = Number(value) / 255;
        return channel <= 0.03928 ? channel / 12.92 : ((channel + 0.055) / 1.055) ** 2.4;
      });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const [light, dark] = [luminance(first), luminance(second)].sort((a, b) => b - a);
  return (light + 0.05) / (dark + 0.05);
}

const computed = (page, selector, property) =>
  page.locator(selector).evaluate((element, name) => getComputedStyle(element)[name], property);

describe('main page styles in Chromium', () => {
  it.each(['dark', 'light'])('an active toggle keeps its look while hovered, %s theme', async (theme) => {
    const main = await openMain({ theme });
    const { page } = main;
    const brand = await computed(page, '#btn-scan', 'backgroundColor');
    await page.locator('#btn-free').click();
    await expect.poll(() => page.locator('#btn-free').getAttribute('class')).toBe('on');
    await page.locator('#btn-free').hover();
    expect(await computed(page, '#btn-free', 'backgroundColor')).toBe(brand);
    expect(await computed(page, '#btn-free', 'color')).toBe('rgb(255, 255, 255)');
    await main.screenshot(`main-toggle-hovered-${theme}`);
  });

  it('writes the finished bar\'s "100%" readably in the light theme', async () => {
    const main = await openScanned({ theme: 'light' });
    const { page } = main;
    await expect.poll(() => page.locator('#pbar').getAttribute('class')).toBe('done');
    expect(await main.text('#pbar-text')).toBe('100%');
    const text = await computed(page, '#pbar-text', 'color');
    const fill = await computed(page, '#pbar-fill', 'backgroundColor');
    expect(contrast(text, fill)).toBeGreaterThanOrEqual(4.5);
  });

  it('fits the filter placeholder in every language', async () => {
    const main = await openMain();
    const { page } = main;
    const cut = [];
    for (const lang of ['zh', 'en', 'de', 'ja', 'es']) {
      await page.locator('#btn-settings').click();
      await page.locator('#settings select.vyk-select').selectOption(lang);
      await page.keyboard.press('Escape');
      await page.locator('#settings').waitFor({ state: 'detached' });
      // The placeholder set as the value: it fits when the field need not scroll.
      const fits = await page.locator('#filter').evaluate((field) => {
        field.value = field.placeholder;
        const result = field.scrollWidth <= field.clientWidth;
        field.value = '';
        return result;
      });
      expect(await page.locator('#filter').getAttribute('placeholder')).toBe(dictionaries[lang]['filter.placeholder']);
      if (!fits) cut.push(lang);
    }
    expect(cut).toEqual([]);
  });

  it.each(['dark', 'light'])('keeps a long mount point inside its drive card, %s theme', async (theme) => {
    const mount = '/media/someone/BACKUP-DISK-OF-THE-WHOLE-FAMILY-2024/archive/photographs';
    const drives = [
      ...recording.drives,
      { letter: mount, kind: 'USB', label: 'Backup', root: mount, total: 2e12, free: 5e11 },
    ];
    const main = await openMain({ theme });
    const { page } = main;
    await main.answer('list_drives', drives);
    await page.locator('#btn-scan').click();
    await page
      .locator('#dlg-scan-drives .drive')
      .nth(drives.length - 1)
      .waitFor();
    for (const container of ['#dlg-scan', '#welcome']) {
      const overflow = await page.locator(container).evaluate((element) => ({
        container: element.scrollWidth - element.clientWidth,
        cards: [...element.querySelectorAll('.drive')].map((card) => {
          const outer = card.getBoundingClientRect();
          const letter = card.querySelector('.dl').getBoundingClientRect();
          return [card.scrollWidth - card.clientWidth, Math.max(0, letter.right - outer.right)];
        }),
      }));
      expect(overflow, container).toEqual({ container: 0, cards: drives.map(() => [0, 0]) });
    }
    expect(await page.locator('#dlg-scan-drives .drive .dl').last().textContent()).toBe(mount);
    await main.screenshot(`main-drive-picker-long-mount-${theme}`);
  });
});

describe('main page rules and filter under a "/" root in Chromium', () => {
  it('match names holding "\\" as whole names', async () => {
    const rows = [
      { n: 'report\\2024.log', d: false, s: 60e9 },
      { n: 'x\\pagefile.sys', d: false, s: 50e9 },
    ];
    const main = await openScanned({ rows });
    const { page } = main;
    const marked = { name: 'x\\pagefile.sys', path: `${ROOT}/x\\pagefile.sys` };
    await tileAt(page, marked);
    expect((await tooltipLines(page)).join('\n')).not.toContain(en['rule.reason.pageFile']);

    await page.locator('#filter').fill('*.log');
    await expect.poll(() => findTile(page, marked)).toBeNull();
    await tileAt(page, { name: 'report\\2024.log', path: `${ROOT}/report\\2024.log` });
  });
});

// The canvas's RGBA pixels, its width and its place in the window.
async function canvasPixels(page) {
  const shown = await page.evaluate(() => {
    const canvas = document.getElementById('treemap');
    const { data, width } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    const { left, top } = canvas.getBoundingClientRect();
    let binary = '';
    for (let at = 0; at < data.length; at += 0x8000) binary += String.fromCharCode(...data.subarray(at, at + 0x8000));
    return { data: btoa(binary), width, left, top };
  });
  return { ...shown, data: Buffer.from(shown.data, 'base64') };
}

describe('main page frames in Chromium', () => {
  // The scanned page with "wide" expanded and zoomed out about the canvas's
  // top left, "wide" first renamed to `name` (the layout is the same).
  async function expandedAndZoomedOut(open, name, point) {
    const main = await open();
    const { page } = main;
    await page.evaluate((shown) => {
      const row = window.__shell.listings[0].items.find((item) => item.n === 'wide');
      row.n = shown;
    }, name);
    await showRecordedScan(main);
    const at = point ?? (await tileAt(page, WIDE));
    await page.mouse.click(at.x, at.y);
    await expect.poll(() => crumbs(page)).toEqual([ROOT, name]);
    const canvas = await box(page, '#treemap');
    await page.mouse.move(canvas.x + 2, canvas.y + 2);
    await page.keyboard.down('Control');
    for (let step = 0; step < 8; step += 1) await page.mouse.wheel(0, 100);
    await page.keyboard.up('Control');
    return { main, at };
  }

  it("draws a frame's label under the tiles and frames inside it", { timeout: 120000 }, async () => {
    const labelled = await expandedAndZoomedOut(openMain, 'wide');
    const shown = await canvasPixels(labelled.main.page);
    let plain;
    const unlabelled = await expandedAndZoomedOut(openMainPage, ' ', labelled.at);
    try {
      plain = await canvasPixels(unlabelled.main.page);
      expect(unlabelled.main.errors).toEqual([]);
    } finally {
      await unlabelled.main.close();
    }
    const differing = [];
    for (let at = 0; at < shown.data.length; at += 4) {
      if ([0, 1, 2].some((channel) => shown.data[at + channel] !== plain.data[at + channel])) {
        differing.push([(at / 4) % shown.width, Math.floor(at / 4 / shown.width)]);
      }
    }
    expect(differing.length).toBeGreaterThan(20);
    // Where the label shows, the pointer finds the frame's ring (or a gap), never a tile inside.
    const under = await labelled.main.page.evaluate(
      ([points, left, top]) => {
        const canvas = document.getElementById('treemap');
        const tooltip = document.getElementById('tooltip');
        const tiles = [];
        for (const [x, y] of points) {
          canvas.dispatchEvent(
            new MouseEvent('mousemove', { clientX: left + x + 0.5, clientY: top + y + 0.5, bubbles: true }),
          );
          const lines = [...tooltip.children].map((line) => line.textContent);
          if (tooltip.style.display !== 'none' && lines.length !== 3) tiles.push([x, y, lines[0]]);
        }
        return tiles;
      },
      [differing, shown.left, shown.top],
    );
    expect(under).toEqual([]);
  });

  it('a folder too small for its band shows no children, and none is found beside it', async () => {
    const main = await openMain();
    const { page } = main;
    const { height } = await box(page, '#canvas-wrap');
    const high = 5;
    // Under the root's 1 px margin: a big file takes the top, the folder a strip `high` px high below it.
    const big = (height - 2 - high) * 1e6;
    const thin = high * 1e6;
    await page.evaluate(
      ([root, bigSize, thinSize]) => {
        const { listings } = window.__shell;
        const items = [
          { n: 'big', d: false, s: bigSize },
          { n: 'thin', d: true, s: thinSize, idx: 900, files: 2, dirs: 0, done: true },
        ];
        listings[0] = { ...listings[0], s: bigSize + thinSize, files: 3, dirs: 1, items };
        listings[900] = {
          ...listings[0],
          idx: 900,
          path: `${root}/thin`,
          s: thinSize,
          files: 2,
          dirs: 0,
          items: [
            { n: 'a.bin', d: false, s: thinSize * 0.6 },
            { n: 'b.bin', d: false, s: thinSize * 0.4 },
          ],
        };
      },
      [ROOT, big, thin],
    );
    await main.emit(...completed);
    await expect.poll(() => main.text('#st-stats')).toBe(en['status.done']);
    const canvas = await box(page, '#treemap');
    const stripY = canvas.y + height - 1 - high / 2;
    await expect
      .poll(async () => (await tooltipAt(page, canvas.x + canvas.width / 2, stripY))?.slice(0, 2))
      .toEqual(['thin', `${ROOT}/thin`]);
    await page.mouse.click(canvas.x + canvas.width / 2, stripY);
    await expect.poll(() => crumbs(page)).toEqual([ROOT, 'thin']);
    expect((await tooltipAt(page, canvas.x + canvas.width / 2, stripY))[2]).toBe(en['tip.collapseBand']);

    const found = await page.evaluate(
      ([left, top, width, bottom, inside]) => {
        const treemap = document.getElementById('treemap');
        const tooltip = document.getElementById('tooltip');
        const paths = new Set();
        for (let y = bottom - 12; y < bottom; y += 0.5) {
          for (let x = 10; x < width; x += 53) {
            treemap.dispatchEvent(new MouseEvent('mousemove', { clientX: left + x, clientY: top + y, bubbles: true }));
            const path = tooltip.style.display === 'none' ? '' : (tooltip.children[1]?.textContent ?? '');
            if (path.startsWith(inside)) paths.add(path);
          }
        }
        return [...paths];
      },
      [canvas.x, canvas.y, canvas.width, height, `${ROOT}/thin/`],
    );
    expect(found).toEqual([]);
  });
});
