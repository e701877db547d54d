import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { pageI18n } from '../../src/i18n/pageI18n.js';
import { childrenPage, fileRow, folderRow } from '../helpers/listings.js';
import { clientPointOf, key, mountMainView, mouse } from '../helpers/mainView.jsx';
import { installPageApi, removePageApi } from '../helpers/pageApi.js';
import { click } from '../helpers/render.jsx';

// D:\ > Sub (d2) > Deep (d3), beside the folder Big (d1).
const PAGES = [
  childrenPage(0, 'D:\\', [
    folderRow('Big', 1, 600),
    folderRow('Sub', 2, 300, { files: 2, dirs: 1 }),
    fileRow('a.txt', 100),
  ]),
  childrenPage(2, 'D:\\Sub', [folderRow('Deep', 3, 200), fileRow('x.bin', 100)]),
  childrenPage(3, 'D:\\Sub\\Deep', [fileRow('y.bin', 200)]),
];

let page;
const mount = (options) => (page = mountMainView({ pages: PAGES, ...options }));
const button = (id) => page.$(`#${id}`);

// Expands folders straight through the renderer, then renders the view again.
function expand(...ids) {
  act(() => {
    for (const id of ids) page.renderer.expandDir(id);
    page.refresh();
  });
}

// Types into a field the way React sees typing.
function type(field, text) {
  act(() => {
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(field, text);
    field.dispatchEvent(new Event('input', { bubbles: true }));
  });
}

beforeEach(() => pageI18n.setLang('en'));

afterEach(() => {
  page?.view.unmount();
  page = undefined;
  vi.useRealTimers();
});

describe('toolbar', () => {
  const IDS = [
    'btn-scan',
    'btn-pause',
    'btn-stop',
    'btn-export',
    'btn-back',
    'btn-fwd',
    'btn-up',
    'btn-root',
    'btn-free',
    'btn-unscanned',
    'btn-settings',
  ];
  const enabledButtons = () => IDS.filter((id) => !button(id).disabled);

  it('lays out buttons, separators and the address bar left to right', () => {
    mount();
    const items = [...page.$('#toolbar').children].map((child) => child.id || child.className);
    expect(items).toEqual([
      ...IDS.slice(0, 4),
      'tb-sep',
      ...IDS.slice(4, 8),
      'tb-sep',
      'btn-free',
      'btn-unscanned',
      'tb-sep',
      'addr',
      'tb-sep',
      'btn-settings',
    ]);
    expect(button('btn-scan').className).toBe('primary');
    expect(page.$('#addr').outerHTML).toMatch(/spellcheck="false"/);
    expect(page.$('#addr').getAttribute('autocomplete')).toBe('off');
    expect(page.$('#addr').placeholder).toBe('Enter a path, e.g. C:\\ or C:\\Users');
    expect(page.$('#addr').hasAttribute('type')).toBe(false);
    expect(
      page
        .$$('#btn-free svg, #btn-unscanned svg, #btn-settings svg')
        .map((svg) => [svg.getAttribute('width'), svg.getAttribute('viewBox')]),
    ).toEqual(Array(3).fill(['14', '0 0 16 16']));
  });

  it.each([
    ['before any scan', {}, false, [], ['btn-scan', 'btn-free', 'btn-unscanned', 'btn-settings']],
    [
      'while scanning',
      { scanning: true, curEpoch: 2 },
      false,
      [],
      ['btn-pause', 'btn-stop', 'btn-free', 'btn-unscanned', 'btn-settings'],
    ],
    [
      'after a scan, with history and a folder open',
      { curEpoch: 2, opUndo: [{ t: 'expand', id: 'd2' }], opRedo: [{ t: 'expand', id: 'd3' }] },
      true,
      ['d2'],
      IDS.filter((id) => !['btn-pause', 'btn-stop'].includes(id)),
    ],
    [
      'once a start was requested, without a tree to export',
      { curEpoch: 1 },
      false,
      [],
      ['btn-scan', 'btn-free', 'btn-unscanned', 'btn-settings'],
    ],
  ])('enables the buttons %s', (title, record, exportable, expanded, enabled) => {
    mount({ record, exportable });
    expand(...expanded);
    expect(enabledButtons()).toEqual(enabled);
  });

  it('titles every button, the export button by whether it can export', () => {
    mount();
    const titles = () => IDS.map((id) => button(id).title);
    expect(titles()).toEqual([
      'Pick a drive or folder to scan (address bar + Enter scans that path directly)',
      'Pause or resume the scan',
      'Stop scanning',
      'Run a scan first — export is available after a scan finishes',
      'Back',
      'Forward',
      'Collapse the most recently expanded folder',
      'Collapse all expanded folders',
      'Show free disk space (hidden by default)',
      'Show unscanned space (hidden by default)',
      'Settings',
    ]);
    page.ops.canExport.mockReturnValue(true);
    act(() => page.refresh());
    expect(button('btn-export').title).toBe('Export scan report — HTML + CSV to your Documents folder');
  });

  it('pause shows resume while paused', () => {
    mount({ record: { scanning: true, paused: false } });
    expect(button('btn-pause').textContent).toBe('⏸ Pause');
    page.record.paused = true;
    act(() => page.refresh());
    expect(button('btn-pause').textContent).toBe('▶ Resume');
  });

  it.each([
    ['btn-scan', { curEpoch: 0 }, ['openDrivePicker', 'refreshDrives']],
    ['btn-pause', { scanning: true }, ['togglePaused']],
    ['btn-stop', { scanning: true }, ['stopScan']],
    ['btn-export', { curEpoch: 3 }, ['exportReport'], { exportable: true }],
    ['btn-back', { opUndo: [{ t: 'expand', id: 'd1' }] }, ['undo']],
    ['btn-fwd', { opRedo: [{ t: 'expand', id: 'd1' }] }, ['redo']],
    ['btn-settings', {}, ['toggleSettings']],
  ])('%s calls %j', (id, record, calls, options = {}) => {
    mount({ record, ...options });
    click(button(id));
    for (const name of calls) expect(page.ops[name] ?? page.ui[name]).toHaveBeenCalledTimes(1);
  });

  it('up collapses the most recently expanded folder through the history; root collapses all without it', () => {
    mount();
    expand('d2', 'd3');
    click(button('btn-up'));
    expect(page.ops.collapseFolder).toHaveBeenCalledExactlyOnceWith('d3');
    click(button('btn-root'));
    expect(page.ops.collapseAll).toHaveBeenCalledTimes(1);
    expect(page.renderer.expanded.size).toBe(0);
    expect(page.ops.collapseFolder).toHaveBeenCalledTimes(1);
    expect(page.ops.expandFolder).not.toHaveBeenCalled();
    expect([button('btn-up').disabled, button('btn-root').disabled]).toEqual([true, true]);
  });

  it.each([
    ['btn-free', 'showFreeSpace'],
    ['btn-unscanned', 'showUnscanned'],
  ])('%s flips %s, marks the data changed and shows the class on', (id, field) => {
    mount();
    const changed = vi.spyOn(page.renderer, 'dataChanged');
    click(button(id));
    expect([page.renderer[field], button(id).className, changed.mock.calls.length]).toEqual([true, 'on', 1]);
    click(button(id));
    expect([page.renderer[field], button(id).className, changed.mock.calls.length]).toEqual([false, '', 2]);
  });
});

describe('keyboard', () => {
  it('Enter in the address bar scans its text; Enter elsewhere opens the selected tile', () => {
    mount();
    const addr = page.$('#addr');
    type(addr, 'E:\\Data');
    expect(page.ui.setAddress).toHaveBeenLastCalledWith('E:\\Data');
    expect(addr.value).toBe('E:\\Data');
    mouse(page.canvas, 'click', clientPointOf(page.renderer, 'd0:f:a.txt'));
    addr.focus();
    key(addr, 'Enter');
    expect(page.ops.requestScan).toHaveBeenCalledExactlyOnceWith('E:\\Data');
    expect(page.ops.openInExplorer).not.toHaveBeenCalled();
    addr.blur();
    key(document.body, 'Enter');
    expect(page.ops.openInExplorer).toHaveBeenCalledExactlyOnceWith(page.renderer.itemById('d0:f:a.txt'));
    expect(page.ops.requestScan).toHaveBeenCalledTimes(1);
  });

  it('Enter with nothing selected opens nothing', () => {
    mount();
    key(document.body, 'Enter');
    expect(page.ops.openInExplorer).not.toHaveBeenCalled();
  });

  it.each([
    ['#filter', false],
    ['#btn-free', false],
    ['#btn-back', false],
    ['#st-sel', false],
    ['#treemap', true],
  ])('Enter with the focus on %s opens the selected tile: %s', (selector, opens) => {
    mount();
    mouse(page.canvas, 'click', clientPointOf(page.renderer, 'd0:f:a.txt'));
    const focused = page.$(selector);
    focused.tabIndex = focused.tabIndex < 0 ? 0 : focused.tabIndex;
    focused.focus();
    expect(document.activeElement).toBe(focused);
    key(focused, 'Enter');
    expect(page.ops.openInExplorer).toHaveBeenCalledTimes(opens ? 1 : 0);
  });

  it('Escape closes the Settings view first, then hides the welcome overlay', () => {
    mount({ ui: { settingsOpen: true, welcomeShown: true } });
    key(document.body, 'Escape');
    expect(page.ui.closeSettings).toHaveBeenCalledTimes(1);
    expect(page.ui.hideWelcome).not.toHaveBeenCalled();
    expect(page.$('#welcome')).not.toBeNull();
    key(document.body, 'Escape');
    expect(page.ui.hideWelcome).toHaveBeenCalledTimes(1);
    expect(page.$('#welcome')).toBeNull();
  });

  // A modal dialog of the given id, open while `act` runs.
  function withOpenDialog(id, act) {
    const dialog = document.body.appendChild(document.createElement('dialog'));
    dialog.id = id;
    dialog.setAttribute('open', '');
    try {
      act(dialog);
    } finally {
      dialog.remove();
    }
  }

  it.each([
    ['the update dialog took the key for itself', 'update', true, 1],
    ['the update dialog is open', 'update', false, 1],
    ['the drive picker is open', 'dlg-scan', false, 0],
  ])('Escape with the Settings view open when %s closes it %i time(s)', (_, id, prevented, closed) => {
    mount({ ui: { settingsOpen: true, welcomeShown: true } });
    withOpenDialog(id, (dialog) => {
      if (prevented) dialog.addEventListener('keydown', (event) => event.preventDefault(), { once: true });
      key(dialog, 'Escape');
    });
    expect(page.ui.closeSettings).toHaveBeenCalledTimes(closed);
    expect(page.ui.hideWelcome).not.toHaveBeenCalled();
  });

  it('Escape leaves the welcome overlay while a scan runs or a modal dialog is open', () => {
    mount({ ui: { welcomeShown: true }, record: { scanning: true } });
    key(document.body, 'Escape');
    page.record.scanning = false;
    const dialog = document.body.appendChild(document.createElement('dialog'));
    dialog.setAttribute('open', '');
    key(dialog, 'Escape');
    dialog.remove();
    expect(page.ui.hideWelcome).not.toHaveBeenCalled();
  });
});

describe('breadcrumb', () => {
  const crumbs = () => page.$$('#breadcrumb > span').map((span) => [span.className, span.textContent]);

  it('runs from the root to the last expanded folder', () => {
    mount();
    expect(crumbs()).toEqual([['crumb current', 'D:\\']]);
    expand('d2', 'd3');
    expect(crumbs()).toEqual([
      ['crumb', 'D:\\'],
      ['crumb-sep', '›'],
      ['crumb', 'Sub'],
      ['crumb-sep', '›'],
      ['crumb current', 'Deep'],
    ]);
  });

  it('shows the root alone when the last expanded folder is not in the store', () => {
    mount();
    expand('d99');
    expect(crumbs()).toEqual([['crumb current', 'D:\\']]);
  });

  it('the root and the current crumb do nothing; an intermediate crumb collapses its folder', () => {
    mount();
    expand('d2', 'd3');
    const [root, sub, deep] = page.$$('#breadcrumb .crumb');
    click(root);
    click(deep);
    expect(page.ops.collapseFolder).not.toHaveBeenCalled();
    click(sub);
    expect(page.ops.collapseFolder).toHaveBeenCalledExactlyOnceWith('d2');
  });
});

describe('filter', () => {
  it('hands the text to the renderer 250 ms after the last input', () => {
    mount();
    vi.useFakeTimers();
    const setFilter = vi.spyOn(page.renderer, 'setFilter');
    const filter = page.$('#filter');
    expect([filter.placeholder, filter.getAttribute('autocomplete'), filter.hasAttribute('type')]).toEqual([
      'Filter by name, * and ? supported',
      'off',
      false,
    ]);
    type(filter, '*.lo');
    vi.advanceTimersByTime(200);
    type(filter, '*.log');
    vi.advanceTimersByTime(249);
    expect(setFilter).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(setFilter).toHaveBeenCalledExactlyOnceWith('*.log');
  });

  it('Escape empties the field, cancels the pending text, clears the filter and leaves the field', () => {
    mount();
    vi.useFakeTimers();
    const setFilter = vi.spyOn(page.renderer, 'setFilter');
    const filter = page.$('#filter');
    filter.focus();
    type(filter, 'tmp');
    key(filter, 'Escape');
    expect(filter.value).toBe('');
    expect(document.activeElement).not.toBe(filter);
    vi.advanceTimersByTime(1000);
    expect(setFilter.mock.calls).toEqual([['']]);
  });
});

describe('status bar', () => {
  it('shows the status, the progress and the legend', () => {
    mount({ record: { status: { key: 'status.scanning', params: { p: 'D:\\' } }, pct: 42, progressText: '42%' } });
    expect(page.$('#st-stats').textContent).toBe('Scanning: D:\\');
    expect([page.$('#pbar').className, page.$('#pbar-fill').style.width, page.$('#pbar-text').textContent]).toEqual([
      '',
      '42%',
      '42%',
    ]);
    expect(page.$('#st-legend').textContent).toBe('Suggest cleanup · Do not delete · Denied / timeout, not counted');
    expect(page.$$('#st-legend span').map((swatch) => swatch.className)).toEqual([
      'lg lg-green',
      'lg lg-red',
      'lg lg-denied',
    ]);
    expect(page.$('#st-sel')).toBeNull();
    Object.assign(page.record, { progressDone: true, pct: 100, progressText: '100%' });
    act(() => page.refresh());
    expect([page.$('#pbar').className, page.$('#pbar-fill').style.width]).toEqual(['done', '100%']);
  });

  it('the selection opens the selected tile in Explorer', () => {
    mount();
    mouse(page.canvas, 'click', clientPointOf(page.renderer, 'd0:f:a.txt'));
    const selection = page.$('#st-sel');
    expect([selection.textContent, selection.title]).toEqual(['Selected: a.txt (100 B)', 'Open in Explorer (Enter)']);
    click(selection);
    expect(page.ops.openInExplorer).toHaveBeenCalledExactlyOnceWith(page.record.selected);
  });
});

describe('on a Linux shell', () => {
  afterEach(removePageApi);

  it('the address bar, the selection and the tooltip speak of Linux from the first render', () => {
    installPageApi({ platform: 'linux' });
    mount();
    expect(page.$('#addr').placeholder).toBe('Enter a path, e.g. / or /home');
    const point = clientPointOf(page.renderer, 'd0:f:a.txt');
    mouse(page.canvas, 'mousemove', point);
    const tip = page.$('#tooltip').textContent;
    expect(tip).toContain('Select it, then press Enter to open in the file manager');
    expect(tip).not.toContain('Explorer');
    mouse(page.canvas, 'click', point);
    expect(page.$('#st-sel').title).toBe('Open in the file manager (Enter)');
  });
});
