import { describe, expect, it } from 'vitest';
import en from '../src/i18n/en.js';
import zh from '../src/i18n/zh.js';
import {
  cancelled,
  canvasColours,
  completed,
  doneEvent,
  PROGRESS_GAP_MS,
  progressEvents,
  recording,
  startEvent,
  registerMainPageHooks,
  rootPage,
  tileAt,
  waitForTreemap,
  crumbs,
  largestRow,
} from './mainBrowser.js';

const openMain = registerMainPageHooks();
const ROOT = recording.root;
const [rootDrive] = recording.drives;
const usedBytes = rootDrive.used;

function fill(text, params) {
  return text.replace(/\{(\w+)\}/g, (_, name) => params[name]);
}

// What the bar shows for a progress event seen early in a scan, when the
// measured share is above the time ramp's 20 %.
function shownPct(event, lastShown) {
  const measured = Math.min((event.bytes / usedBytes) * 100, (event.done_dirs / event.total_dirs) * 100);
  return Math.min(100, Math.round(Math.max(measured, lastShown)));
}

async function bar(main) {
  return main.page.evaluate(() => ({
    fill: document.getElementById('pbar-fill').style.width,
    text: document.getElementById('pbar-text').textContent,
    done: document.getElementById('pbar').classList.contains('done'),
  }));
}

async function expectStatus(main, text) {
  await expect.poll(() => main.text('#st-stats')).toBe(text);
}

async function startRecordedScan(main) {
  await main.emit(startEvent);
  await expectStatus(main, fill(en['status.scanning'], { p: ROOT }));
}

describe('main page scans in Chromium', () => {
  it('starts a scan from a drive card and follows it to the end', async () => {
    const main = await openMain();
    const { page } = main;
    await page.locator('#welcome').waitFor();
    expect(await page.locator('#drives .drive .dl').allTextContents()).toEqual(recording.drives.map((d) => d.letter));
    expect(await page.locator('#drives .drive .dk').allTextContents()).toEqual([
      en['drive.kind.local'],
      en['drive.kind.ramDisk'],
    ]);
    expect(await main.text('#st-stats')).toBe(en['status.ready']);
    expect(await page.locator('#btn-export').isDisabled()).toBe(true);

    await page.locator('#drives .drive').first().click();
    expect((await main.waitForCalls('start_scan')).map((call) => call.args)).toEqual([{ path: rootDrive.root }]);

    await startRecordedScan(main);
    await page.locator('#welcome').waitFor({ state: 'detached' });
    expect(await page.locator('#addr').inputValue()).toBe(ROOT);
    expect((await main.waitForCalls('list_children'))[0].args).toEqual({ epoch: startEvent.epoch, idx: 0, cap: 5000 });
    await waitForTreemap(page);
    expect(await page.locator('#breadcrumb .crumb.current').textContent()).toBe(ROOT);
    const buttons = ['#btn-scan', '#btn-pause', '#btn-stop', '#btn-export'];
    const enabled = () => Promise.all(buttons.map((id) => page.locator(id).isEnabled()));
    expect(await enabled()).toEqual([false, true, true, false]);

    // Shares above the 20 % time ramp, the bar never going back, and a second
    // event within 450 ms of the last one taken left alone.
    const [, second, third] = progressEvents;
    let shown = 0;
    for (const event of [second, third, second]) {
      await page.waitForTimeout(PROGRESS_GAP_MS);
      await main.emit(event, progressEvents.at(-1));
      shown = shownPct(event, shown);
      expect(shown).toBeGreaterThan(20);
      await expect.poll(() => bar(main)).toEqual({ fill: `${shown}%`, text: `${shown}%`, done: false });
    }

    const listedBefore = (await main.calls('list_children')).length;
    await main.emit(doneEvent);
    await expectStatus(main, en['status.done']);
    expect(await bar(main)).toEqual({ fill: '100%', text: '100%', done: true });
    expect(await enabled()).toEqual([true, false, false, true]);
    expect(await page.locator('#btn-export').getAttribute('title')).toBe(en['btn.exportTitle']);
    expect((await main.calls('list_children')).length).toBeGreaterThan(listedBefore);
  });

  it('empties the bar when the scan is stopped and cancelled', async () => {
    const main = await openMain();
    const { page } = main;
    const [start, ...rest] = cancelled;
    await main.emit(start);
    await expectStatus(main, fill(en['status.scanning'], { p: start.path }));
    await main.emit(...rest.filter((event) => event.t === 'progress'));
    await page.locator('#btn-stop').click();
    await main.waitForCalls('cancel_scan');
    await expectStatus(main, en['status.stopping']);

    await main.emit(cancelled.at(-1));
    await expectStatus(main, en['status.canceled']);
    expect(await bar(main)).toEqual({ fill: '0%', text: '', done: false });
    expect(await page.locator('#btn-export').isEnabled()).toBe(true);
    expect(await page.locator('#btn-scan').isEnabled()).toBe(true);
  });

  it('ignores events of an older scan, but takes a start of any epoch', async () => {
    const main = await openMain();
    const { page } = main;
    const newer = cancelled[0];
    expect(newer.epoch).toBeGreaterThan(startEvent.epoch);
    await main.emit(newer);
    await expectStatus(main, fill(en['status.scanning'], { p: newer.path }));

    await main.emit(...progressEvents.slice(1, 3));
    await page.waitForTimeout(PROGRESS_GAP_MS);
    // Events are taken in order: once the current scan's progress shows, the
    // older events before it have been passed over, or taken in its place.
    const current = { ...progressEvents[2], epoch: newer.epoch };
    await main.emit(progressEvents[3], doneEvent, current);
    const shown = `${shownPct(current, 0)}%`;
    await expect.poll(() => bar(main)).toEqual({ fill: shown, text: shown, done: false });
    expect(await main.text('#st-stats')).toBe(fill(en['status.scanning'], { p: newer.path }));

    await main.emit(startEvent);
    await expect.poll(async () => (await main.calls('list_children')).at(-1)?.args.epoch).toBe(startEvent.epoch);
    await main.emit(doneEvent);
    await expectStatus(main, en['status.done']);
    expect(await bar(main)).toEqual({ fill: '100%', text: '100%', done: true });
  });

  it('draws nothing from a listing of another epoch', async () => {
    const main = await openMain();
    const { page } = main;
    await main.answerListingsWithEpoch(startEvent.epoch + 1);
    await startRecordedScan(main);
    await main.waitForCalls('list_children');
    // A focus draws at once whatever the page has taken in by then.
    await page.evaluate(() => new Promise((resolve) => setTimeout(resolve)));
    await page.evaluate(() => window.dispatchEvent(new Event('focus')));
    expect(await canvasColours(page)).toBeLessThanOrEqual(2);

    await main.answerListingsWithEpoch(null);
    await main.emit(doneEvent);
    await waitForTreemap(page);
  });

  it.each([
    ['路径不存在: /no/such/folder', en['err.scanStart']],
    ['权限不足', en['err.generic']],
  ])('shows a refused start (%s) in the status bar', async (refusal, status) => {
    const main = await openMain();
    const { page } = main;
    await main.answer('start_scan', { reject: refusal });
    await page.locator('#addr').fill('  /no/such/folder ');
    await page.locator('#addr').press('Enter');
    expect((await main.waitForCalls('start_scan')).map((call) => call.args)).toEqual([{ path: '/no/such/folder' }]);
    await expectStatus(main, status);
    const logged = (await main.calls('debug_log')).map((call) => call.args.msg);
    expect(logged).toContain(`start_scan failed for /no/such/folder: ${refusal}`);
    // No scan tree exists to export.
    expect(await page.locator('#btn-export').isEnabled()).toBe(false);
    expect(await page.locator('#btn-export').getAttribute('title')).toBe(en['btn.exportNeedScan']);
  });

  it("keeps the scan shown working after a refused start, until the next scan's tree shows", async () => {
    const main = await openMain();
    const { page } = main;
    const scanPath = async (path) => {
      await page.locator('#addr').fill(path);
      await page.locator('#addr').press('Enter');
    };
    const exportOn = () => page.locator('#btn-export').isEnabled();
    await scanPath(ROOT);
    // As the native side, the stand-in lists the latest accepted scan only.
    await main.listOnlyEpoch(startEvent.epoch);
    await main.emit(...completed);
    await waitForTreemap(page);
    await main.answer('start_scan', { reject: '路径不存在: /gone' });
    await scanPath('/gone');
    await expectStatus(main, en['err.scanStart']);
    expect(await exportOn()).toBe(true);

    // Its folders still open, and Back undoes an expansion that happened.
    const wide = rootPage.items.find((row) => row.n === 'wide');
    const file = largestRow(recording.completed.listings[String(wide.idx)]);
    const { x, y } = await tileAt(page, { name: 'wide', path: `${ROOT}/wide` });
    await page.mouse.click(x, y);
    await expect.poll(() => crumbs(page)).toEqual([ROOT, 'wide']);
    await tileAt(page, { name: file.n, path: `${ROOT}/wide/${file.n}` });
    expect(await page.locator('#btn-back').isEnabled()).toBe(true);
    await main.answer('export_scan_report', '/root/Documents/r.html');
    await page.locator('#btn-export').click();
    expect((await main.waitForCalls('export_scan_report')).map((call) => call.args.epoch)).toEqual([startEvent.epoch]);

    await main.answer('start_scan', null);
    await main.listOnlyEpoch(startEvent.epoch + 1);
    await scanPath(ROOT);
    const next = completed.map((event) => ({ ...event, epoch: startEvent.epoch + 1 }));
    await expect.poll(exportOn).toBe(false);
    await main.emit(next[0]);
    await expectStatus(main, fill(en['status.scanning'], { p: ROOT }));
    expect(await exportOn()).toBe(false);
    await main.emit(next.at(-1));
    await expectStatus(main, en['status.done']);
    expect(await exportOn()).toBe(true);
  });

  it('shows at most 99 % while the scan runs, and 100 % once it is done', async () => {
    const main = await openMain();
    const { page } = main;
    await startRecordedScan(main);
    const last = progressEvents.at(-1);
    // Sparse files carry the bytes past the drive's used space while a few
    // folders are left; then every folder is done before the end event.
    for (const event of [
      { ...last, bytes: usedBytes * 3, done_dirs: 1999, total_dirs: 2000 },
      { ...last, bytes: usedBytes, done_dirs: 2000, total_dirs: 2000 },
    ]) {
      await page.waitForTimeout(PROGRESS_GAP_MS);
      await main.emit(event);
      await expect.poll(() => bar(main)).toEqual({ fill: '99%', text: '99%', done: false });
    }
    await main.emit(doneEvent);
    await expectStatus(main, en['status.done']);
    expect(await bar(main)).toEqual({ fill: '100%', text: '100%', done: true });
  });
});

describe('main page drive figures in Chromium', () => {
  it("keeps the current scan's drive when the lookup of the scan it replaced answers last", async () => {
    const main = await openMain();
    const { page } = main;
    await page.locator('#welcome .drive').first().waitFor();
    await main.hold('list_drives');
    // A scan on the memory disk, replaced by a scan below "/" before either
    // lookup of the drive list is answered; the newer answer comes first.
    const replaced = { t: 'start', epoch: 1, path: `${recording.drives[1].root}/cache` };
    const current = completed.map((event) => ({ ...event, epoch: 2 }));
    await main.emit(replaced, current[0]);
    await expectStatus(main, fill(en['status.scanning'], { p: ROOT }));
    await main.waitForHeld('list_drives', 2);
    await main.release('list_drives', 1);
    await main.release('list_drives', 0);

    // The bytes share counts against the used space of "/".
    const [, second, third] = current.filter((event) => event.t === 'progress');
    let shown = 0;
    for (const event of [second, third]) {
      await page.waitForTimeout(PROGRESS_GAP_MS);
      await main.emit(event);
      shown = shownPct(event, shown);
      expect(shown).toBeGreaterThan(20);
      await expect.poll(() => bar(main)).toEqual({ fill: `${shown}%`, text: `${shown}%`, done: false });
    }
  });
});

describe('main page report export in Chromium', () => {
  const SAVED = '/root/Documents/Vorntide-report-20261217-101500.html';
  it.each([
    ['en', { path: SAVED }, 'ok', fill(en['export.saved'], { n: 'Vorntide-report-20261217-101500.html' })],
    ['zh', { path: 'C:\\Users\\a\\Documents\\报告.html' }, 'ok', fill(zh['export.saved'], { n: '报告.html' })],
    [
      'en',
      { reject: '代次不匹配: 请求 1 当前 2' },
      'err',
      fill(en['export.failed'], { e: '代次不匹配: 请求 1 当前 2' }),
    ],
  ])('in %s, answered %j, shows a %s notice', async (lang, answer, kind, text) => {
    const main = await openMain({ lang });
    const { page } = main;
    await main.emit(...completed);
    await expect.poll(() => page.locator('#btn-export').isEnabled()).toBe(true);
    await main.answer('export_scan_report', answer.path ?? answer);
    await page.locator('#btn-export').click();
    expect((await main.waitForCalls('export_scan_report')).map((call) => call.args)).toEqual([
      { epoch: doneEvent.epoch, lang: lang === 'zh' ? 'zh' : 'en' },
    ]);
    const notice = page.locator(`#toasts .toast.${kind}.show`);
    await notice.waitFor();
    expect(await notice.textContent()).toBe(text);
    if (kind === 'ok') {
      expect((await main.waitForCalls('open_explorer')).map((call) => call.args)).toEqual([{ path: answer.path }]);
    } else {
      // A call would come with the notice, which shows a frame later.
      expect(await main.calls('open_explorer')).toEqual([]);
    }
  });
});
