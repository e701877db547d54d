import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { pageI18n } from '../../src/i18n/pageI18n.js';
import { childrenPage, fileRow, folderRow } from '../helpers/listings.js';
import { CANVAS_BOX, clientPointOf, mountMainView, mouse } from '../helpers/mainView.jsx';

// D:\ holds the folders Big (d1) and Sub (d2) and a file whose name holds
// markup characters; Sub holds the folder Deep (d3) and a file.
const MARKUP_NAME = 'a&<b>"c".txt';
const MARKUP_ID = `d0:f:${MARKUP_NAME}`;
const PAGES = [
  childrenPage(0, 'D:\\', [
    folderRow('Big', 1, 600_000),
    folderRow('Sub', 2, 300_000, { files: 2, dirs: 1 }),
    fileRow(MARKUP_NAME, 100_000),
  ]),
  childrenPage(2, 'D:\\Sub', [folderRow('Deep', 3, 200_000), fileRow('x.bin', 100_000)]),
];
// Inside the layout's outer 1 px border: no tile lies there.
const EMPTY = { clientX: CANVAS_BOX.left + 0.5, clientY: CANVAS_BOX.top + 0.5 };

let page;
const mount = (options) => (page = mountMainView({ pages: PAGES, ...options }));
const offset = (point, dx, dy) => ({ clientX: point.clientX + dx, clientY: point.clientY + dy });
const tooltip = () => page.$('#tooltip');

// The client point on the left side of a frame's ring.
function ringPoint(id) {
  const frame = page.renderer.bands.find((band) => band.id === id);
  return {
    clientX: CANVAS_BOX.left + frame.rect.x + frame.band / 2,
    clientY: CANVAS_BOX.top + frame.rect.y + frame.rect.h / 2,
  };
}

function expandSub() {
  page.renderer.expandDir('d2');
  expect(page.renderer.bands.map((band) => band.id)).toEqual(['d2']);
}

beforeEach(() => pageI18n.setLang('en'));

afterEach(() => {
  page?.view.unmount();
  page = undefined;
});

describe('click and drag', () => {
  it.each([
    ['a press, 4 px of movement and a release is a click', [[2, 2]], { panX: 0, panY: 0 }, true],
    [
      'several small moves that stay within 4 px are a click',
      [
        [1, 0],
        [2, 1],
        [3, 1],
      ],
      { panX: 0, panY: 0 },
      true,
    ],
    ['beyond 4 px it pans and the click that follows is swallowed', [[3, 2]], { panX: 3, panY: 2 }, false],
    [
      'from the move that passes 4 px on, each move pans by its own step',
      [
        [2, 2],
        [4, 2],
        [1, 0],
      ],
      { panX: -1, panY: -2 },
      false,
    ],
  ])('%s', (title, positions, pan, selects) => {
    mount();
    const start = clientPointOf(page.renderer, MARKUP_ID);
    mouse(page.canvas, 'mousedown', { ...start, button: 0 });
    for (const [dx, dy] of positions) mouse(page.canvas, 'mousemove', offset(start, dx, dy));
    mouse(page.canvas, 'mouseup', start);
    mouse(page.canvas, 'click', start);
    expect(page.renderer.view).toMatchObject(pan);
    expect(page.renderer.selectedId).toBe(selects ? MARKUP_ID : null);
    expect(page.record).toMatchObject({ dragState: null, suppressNextClick: false });
  });

  it('a swallowed click clears the suppression, so the next click selects', () => {
    mount();
    const start = clientPointOf(page.renderer, MARKUP_ID);
    mouse(page.canvas, 'mousedown', { ...start, button: 0 });
    mouse(page.canvas, 'mousemove', offset(start, 6, 0));
    mouse(window, 'mouseup', start);
    expect(page.record.suppressNextClick).toBe(true);
    mouse(page.canvas, 'click', start);
    expect(page.renderer.selectedId).toBeNull();
    mouse(page.canvas, 'click', start);
    expect(page.renderer.selectedId).toBe(MARKUP_ID);
  });

  it('a pan released off the canvas (no click follows) leaves the next press a click', () => {
    mount();
    const start = clientPointOf(page.renderer, MARKUP_ID);
    mouse(page.canvas, 'mousedown', { ...start, button: 0 });
    mouse(page.canvas, 'mousemove', offset(start, 6, 0));
    mouse(window, 'mouseup', offset(start, 6, 900));
    const back = offset(start, -6, 0);
    mouse(page.canvas, 'mousedown', { ...back, button: 0 });
    mouse(window, 'mouseup', back);
    mouse(page.canvas, 'click', back);
    expect(page.renderer.selectedId).toBe(MARKUP_ID);
  });

  it('only the main button starts a drag', () => {
    mount();
    const start = clientPointOf(page.renderer, MARKUP_ID);
    mouse(page.canvas, 'mousedown', { ...start, button: 2 });
    mouse(page.canvas, 'mousemove', offset(start, 30, 0));
    expect(page.record.dragState).toBeNull();
    expect(page.renderer.view.panX).toBe(0);
  });
});

describe('clicks on the treemap', () => {
  it('selecting a file tile sets the status line, the record and the highlight', () => {
    mount();
    mouse(page.canvas, 'click', clientPointOf(page.renderer, MARKUP_ID));
    expect(page.ops.setStatus).toHaveBeenCalledWith('sel.statusLine', {
      p: `D:\\${MARKUP_NAME}`,
      s: '97.7 KB',
      f: ' · 1 file',
    });
    expect(page.record.selected.item.id).toBe(MARKUP_ID);
    expect(page.renderer.selectedId).toBe(MARKUP_ID);
    expect(page.ops.rerender).toHaveBeenCalled();
    expect(page.$('#st-sel').textContent).toBe(`Selected: ${MARKUP_NAME} (97.7 KB)`);
  });

  it('a click where no tile lies clears the selection', () => {
    mount();
    mouse(page.canvas, 'click', clientPointOf(page.renderer, MARKUP_ID));
    mouse(page.canvas, 'click', EMPTY);
    expect(page.renderer.selectedId).toBeNull();
    expect(page.record.selected).toBeNull();
    expect(page.$('#st-sel')).toBeNull();
  });

  it('a folder tile expands and a frame ring collapses, both recorded', () => {
    mount();
    mouse(page.canvas, 'click', clientPointOf(page.renderer, 'd1'));
    expect(page.ops.expandFolder).toHaveBeenCalledWith('d1');
    expect(page.renderer.selectedId).toBeNull();
    expandSub();
    mouse(page.canvas, 'mousemove', ringPoint('d2'));
    expect(tooltip().style.display).toBe('block');
    mouse(page.canvas, 'click', ringPoint('d2'));
    expect(page.ops.collapseFolder).toHaveBeenCalledWith('d2');
    expect(tooltip().style.display).toBe('none');
  });

  it('a double-click resets the view only where no tile lies', () => {
    mount();
    page.renderer.zoomAt(2, 100, 100);
    mouse(page.canvas, 'dblclick', { clientX: CANVAS_BOX.left + 150, clientY: CANVAS_BOX.top + 150 });
    expect(page.renderer.view.zoom).toBe(2);
    page.renderer.panBy(5000, 0);
    mouse(page.canvas, 'dblclick', EMPTY);
    expect(page.renderer.view).toEqual({ zoom: 1, panX: 0, panY: 0 });
  });
});

describe('wheel', () => {
  it.each([
    ['without Ctrl neither zooms nor prevents scrolling', false, -120, 1, false],
    ['with Ctrl upwards zooms in', true, -120, 1.15, true],
    ['with Ctrl downwards zooms out', true, 120, 1 / 1.15, true],
  ])('%s', (title, ctrlKey, deltaY, zoom, prevented) => {
    mount();
    const event = new WheelEvent('wheel', {
      clientX: CANVAS_BOX.left + 200,
      clientY: CANVAS_BOX.top + 100,
      deltaY,
      ctrlKey,
      bubbles: true,
      cancelable: true,
    });
    page.canvas.dispatchEvent(event);
    expect(event.defaultPrevented).toBe(prevented);
    expect(page.renderer.view.zoom).toBeCloseTo(zoom, 12);
    // The canvas point under the pointer stays where it was.
    expect(page.renderer.toWorld(200, 100).x).toBeCloseTo(200, 9);
  });

  it('is listened to as able to prevent scrolling', () => {
    const added = vi.spyOn(HTMLCanvasElement.prototype, 'addEventListener');
    mount();
    expect(added.mock.calls.find(([type]) => type === 'wheel')[2]).toMatchObject({ passive: false });
    added.mockRestore();
  });
});

describe('hover and tooltip', () => {
  it('redraws only when the hovered tile or frame changes', () => {
    mount();
    expandSub();
    const render = vi.spyOn(page.renderer, 'render');
    const big = clientPointOf(page.renderer, 'd1');
    const moves = [
      [big, 'd1', null, 1],
      [offset(big, 3, 3), 'd1', null, 1],
      [ringPoint('d2'), null, 'd2', 2],
      [offset(ringPoint('d2'), 0, 5), null, 'd2', 2],
      [clientPointOf(page.renderer, 'd2:f:x.bin'), 'd2:f:x.bin', null, 3],
      [EMPTY, null, null, 4],
    ];
    for (const [point, hoverId, hoverBandId, renders] of moves) {
      mouse(page.canvas, 'mousemove', point);
      expect([page.renderer.hoverId, page.renderer.hoverBandId, render.mock.calls.length]).toEqual([
        hoverId,
        hoverBandId,
        renders,
      ]);
    }
    expect(tooltip().style.display).toBe('none');
  });

  it('shows a name with markup characters as text', () => {
    mount();
    mouse(page.canvas, 'mousemove', clientPointOf(page.renderer, MARKUP_ID));
    const tip = tooltip();
    expect(tip.querySelector('b').textContent).toBe(MARKUP_NAME);
    expect(tip.querySelectorAll('b')).toHaveLength(1);
    expect(tip.textContent).toContain(`D:\\${MARKUP_NAME}`);
  });

  // The canvas is 800 × 600 px.
  it.each([
    ['beside the pointer', [300, 150], [100, 200], [114, 214]],
    ['moved left and up by its own size near the far corner', [300, 150], [790, 590], [496, 446]],
    ['at the top left when larger than the canvas', [900, 700], [100, 200], [0, 0]],
  ])('places a tooltip %s (%j px, pointer at %j)', (_, [width, height], [x, y], [left, top]) => {
    mount();
    Object.defineProperties(tooltip(), { offsetWidth: { value: width }, offsetHeight: { value: height } });
    mouse(page.canvas, 'mousemove', { clientX: CANVAS_BOX.left + x, clientY: CANVAS_BOX.top + y });
    expect(tooltip().style.display).toBe('block');
    expect([tooltip().style.left, tooltip().style.top]).toEqual([`${left}px`, `${top}px`]);
  });

  it('shows a user rule whose reason holds markup as text', () => {
    mount();
    page.renderer.setUserRules([
      { pattern: '*.txt', state: 'red"><img src=x>', reason: '<img src=x onerror=alert(1)>', action: 'keep & see' },
    ]);
    page.renderer.render();
    mouse(page.canvas, 'mousemove', clientPointOf(page.renderer, MARKUP_ID));
    expect(tooltip().querySelector('img')).toBeNull();
    const rule = tooltip().querySelector('span');
    expect(rule.className).toBe('rule-red"><img src=x>');
    expect(rule.textContent).toBe('\u2705 <img src=x onerror=alert(1)> · keep & see');
  });

  it('hides the tooltip while a context menu is open', () => {
    mount();
    const point = clientPointOf(page.renderer, MARKUP_ID);
    mouse(page.canvas, 'mousemove', point);
    expect(tooltip().style.display).toBe('block');
    mouse(page.canvas, 'contextmenu', point);
    expect(tooltip().style.display).toBe('none');
    mouse(page.canvas, 'mousemove', offset(point, 1, 1));
    expect(tooltip().style.display).toBe('none');
    act(() => page.ui.setContextMenu(null));
    mouse(page.canvas, 'mousemove', point);
    expect(tooltip().style.display).toBe('block');
  });

  it('after each render shows what now lies under a resting pointer', () => {
    mount();
    const point = clientPointOf(page.renderer, 'd2');
    mouse(page.canvas, 'mousemove', point);
    const before = tooltip().innerHTML;
    expect(tooltip().textContent).toContain('Click to expand');
    page.renderer.expandDir('d2');
    act(() => page.ops.rerender());
    const after = tooltip().innerHTML;
    expect(after).not.toBe(before);
    mouse(page.canvas, 'mouseleave', point);
    mouse(page.canvas, 'mousemove', point);
    expect(tooltip().innerHTML).toBe(after);
    // Not while the pointer is off the canvas.
    mouse(page.canvas, 'mouseleave', point);
    act(() => page.ops.rerender());
    expect(tooltip().style.display).toBe('none');
  });

  it('mouse leave clears the hover, hides the tooltip and redraws', () => {
    mount();
    mouse(page.canvas, 'mousemove', clientPointOf(page.renderer, 'd1'));
    const render = vi.spyOn(page.renderer, 'render');
    mouse(page.canvas, 'mouseleave');
    expect([page.renderer.hoverId, page.renderer.hoverBandId]).toEqual([null, null]);
    expect(tooltip().style.display).toBe('none');
    expect(render).toHaveBeenCalledTimes(1);
  });
});

describe('context menu', () => {
  const entries = () =>
    page.$$('#ctxmenu .mi').map((entry) => [entry.dataset.act ?? null, entry.textContent, entry.className]);

  it.each([
    ['a file tile', MARKUP_ID, [], `${MARKUP_NAME} · 97.7 KB`],
    ['a folder tile', 'd1', [['rescan', 'Rescan this folder', 'mi']], 'Big · 586 KB'],
  ])('on %s lists its entries, the last line as text', (title, id, folderEntries, lastLine) => {
    mount();
    const event = mouse(page.canvas, 'contextmenu', clientPointOf(page.renderer, id));
    expect(event.defaultPrevented).toBe(true);
    expect(entries()).toEqual([
      ['open', 'Open location', 'mi'],
      ['copy-path', 'Copy path', 'mi'],
      ['copy-name', 'Copy name', 'mi'],
      ...folderEntries,
      [null, lastLine, 'mi disabled'],
    ]);
    expect(page.$('#ctxmenu .mi-sep')).not.toBeNull();
    expect(page.$('#ctxmenu img, #ctxmenu b')).toBeNull();
  });

  it('a request on empty canvas closes an open menu and opens none', () => {
    mount();
    mouse(page.canvas, 'contextmenu', clientPointOf(page.renderer, 'd1'));
    expect(page.$('#ctxmenu')).not.toBeNull();
    const event = mouse(page.canvas, 'contextmenu', EMPTY);
    expect(event.defaultPrevented).toBe(true);
    expect(page.ui.contextMenu).toBeNull();
    expect(page.$('#ctxmenu')).toBeNull();
  });

  it.each([
    ['open', 'openInExplorer', (tile) => [tile]],
    ['copy-path', 'copyText', () => ['D:\\Big']],
    ['copy-name', 'copyText', () => ['Big']],
    ['rescan', 'requestScan', () => ['D:\\Big']],
  ])('"%s" closes the menu, then calls %s', (act, operation, args) => {
    mount();
    mouse(page.canvas, 'contextmenu', clientPointOf(page.renderer, 'd1'));
    const { tile } = page.ui.contextMenu;
    const render = vi.spyOn(page.renderer, 'render');
    mouse(page.$(`#ctxmenu [data-act="${act}"]`), 'click');
    expect(page.ops[operation]).toHaveBeenCalledExactlyOnceWith(...args(tile));
    expect(page.ui.setContextMenu.mock.invocationCallOrder[1]).toBeLessThan(
      page.ops[operation].mock.invocationCallOrder[0],
    );
    expect(page.$('#ctxmenu')).toBeNull();
    expect(render).toHaveBeenCalled();
  });

  it('the disabled line does nothing of its own; any click or a loss of focus closes the menu', () => {
    mount();
    mouse(page.canvas, 'contextmenu', clientPointOf(page.renderer, 'd1'));
    mouse(page.$('#ctxmenu .mi.disabled'), 'click');
    for (const name of ['openInExplorer', 'copyText', 'requestScan']) expect(page.ops[name]).not.toHaveBeenCalled();
    expect(page.$('#ctxmenu')).toBeNull();
    mouse(page.canvas, 'contextmenu', clientPointOf(page.renderer, 'd1'));
    mouse(window, 'blur');
    expect(page.$('#ctxmenu')).toBeNull();
  });

  it('is moved to stay 4 px inside the canvas once laid out', () => {
    vi.spyOn(HTMLElement.prototype, 'offsetWidth', 'get').mockReturnValue(180);
    vi.spyOn(HTMLElement.prototype, 'offsetHeight', 'get').mockReturnValue(130);
    mount();
    const near = { clientX: CANVAS_BOX.left + 700, clientY: CANVAS_BOX.top + 550 };
    mouse(page.canvas, 'contextmenu', near);
    const menu = page.$('#ctxmenu');
    expect([menu.style.left, menu.style.top]).toEqual([`${800 - 180 - 4}px`, `${600 - 130 - 4}px`]);
    mouse(page.canvas, 'contextmenu', clientPointOf(page.renderer, MARKUP_ID));
    const { x, y } = page.ui.contextMenu;
    expect([menu.style.left, menu.style.top]).toEqual([`${Math.min(x, 616)}px`, `${Math.min(y, 466)}px`]);
    vi.restoreAllMocks();
  });

  it('larger than the canvas, starts at its top left edge', () => {
    vi.spyOn(HTMLElement.prototype, 'offsetWidth', 'get').mockReturnValue(1800);
    vi.spyOn(HTMLElement.prototype, 'offsetHeight', 'get').mockReturnValue(700);
    mount();
    mouse(page.canvas, 'contextmenu', { clientX: CANVAS_BOX.left + 300, clientY: CANVAS_BOX.top + 200 });
    const menu = page.$('#ctxmenu');
    expect([menu.style.left, menu.style.top]).toEqual(['0px', '0px']);
    vi.restoreAllMocks();
  });
});

describe('window', () => {
  it('resize lays out again; focus and becoming visible redraw; unmount detaches', () => {
    mount();
    const invalidate = vi.spyOn(page.renderer, 'invalidateLayout');
    const render = vi.spyOn(page.renderer, 'render');
    window.dispatchEvent(new Event('resize'));
    expect(invalidate).toHaveBeenCalledTimes(1);
    window.dispatchEvent(new Event('focus'));
    document.dispatchEvent(new Event('visibilitychange'));
    expect(render).toHaveBeenCalledTimes(3);
    page.view.unmount();
    window.dispatchEvent(new Event('resize'));
    mouse(page.canvas, 'mousemove', clientPointOf(page.renderer, 'd1'));
    expect(invalidate).toHaveBeenCalledTimes(1);
    expect(page.renderer.hoverId).toBeNull();
    page = undefined;
  });
});
