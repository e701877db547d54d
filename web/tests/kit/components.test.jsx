import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  AboutGroup,
  DRAG_REGION_ATTR,
  ExternalLinkIcon,
  GeneralGroup,
  Segmented,
  SettingsRow,
  TrayMenu,
  WinHeader,
  isMacLike,
  kitLinks,
} from '../../kit/index.js';
import { click, render } from '../helpers/render.jsx';

let view;
const show = (element) => (view = render(element)).container;
const $ = (container, selector) => container.querySelector(selector);
const $$ = (container, selector) => [...container.querySelectorAll(selector)];
const texts = (elements) => elements.map((element) => element.textContent);

afterEach(() => {
  view?.unmount();
  view = undefined;
  vi.restoreAllMocks();
});

describe('WinHeader', () => {
  const buttonLabels = (container) => $$(container, 'button').map((button) => [button.ariaLabel, button.title]);

  it('renders a drag region with the title and the three window buttons', () => {
    const onMinimize = vi.fn();
    const onMaximize = vi.fn();
    const onClose = vi.fn();
    const container = show(
      <WinHeader title="Vorntide" lang="en" onMinimize={onMinimize} onMaximize={onMaximize} onClose={onClose} />,
    );
    const header = $(container, 'header.vyk-winheader');
    expect(header.hasAttribute(DRAG_REGION_ATTR)).toBe(true);
    expect(header.hasAttribute('data-macos')).toBe(false);
    expect($(header, '.vyk-winheader-brand').hasAttribute(DRAG_REGION_ATTR)).toBe(true);
    expect($(header, '.vyk-winheader-brand').textContent).toBe('Vorntide');
    expect(buttonLabels(container)).toEqual([
      ['Minimize', 'Minimize'],
      ['Maximize', 'Maximize'],
      ['Close', 'Close'],
    ]);
    const buttons = $$(container, '.vyk-winheader-controls > button.vyk-winheader-btn');
    expect(buttons.map((button) => button.type)).toEqual(['button', 'button', 'button']);
    expect(buttons[2].classList.contains('vyk-winheader-close')).toBe(true);
    buttons.forEach(click);
    expect([onMinimize, onMaximize, onClose].map((fn) => fn.mock.calls.length)).toEqual([1, 1, 1]);
  });

  it('shows the restore glyph and text while maximised', () => {
    const container = show(<WinHeader title="t" lang="de" onMaximize={() => {}} maximized />);
    const [, restore] = $$(container, 'button');
    expect(restore.title).toBe('Wiederherstellen');
    expect($(restore, 'rect').getAttribute('width')).toBe('6.5');
    expect($(restore, 'path').getAttribute('d')).toBe('M6 3.75h5.25a1 1 0 0 1 1 1V10');
  });

  it('has no maximise button without onMaximize', () => {
    const container = show(<WinHeader title="t" lang="ja" />);
    expect(buttonLabels(container)).toEqual([
      ['最小化', '最小化'],
      ['閉じる', '閉じる'],
    ]);
  });

  it.each([
    [undefined, '关闭'],
    ['es', 'Cerrar'],
    ['zh-CN', 'Close'],
    ['fr', 'Close'],
    ['', 'Close'],
  ])('lang %j labels close %s', (lang, text) => {
    const container = show(<WinHeader title="t" lang={lang} />);
    expect($(container, '.vyk-winheader-close').title).toBe(text);
  });

  it('marks the header and drops the buttons on a Mac', () => {
    vi.spyOn(navigator, 'userAgent', 'get').mockReturnValue('Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0)');
    const container = show(<WinHeader title="t" />);
    expect($(container, 'header').dataset.macos).toBe('true');
    expect($(container, '.vyk-winheader-controls')).toBeNull();
  });

  it('inserts the title as text', () => {
    const container = show(<WinHeader title="<img src=x>" />);
    expect($(container, 'img')).toBeNull();
    expect($(container, '.vyk-winheader-brand').textContent).toBe('<img src=x>');
  });
});

describe('isMacLike', () => {
  const mac = 'Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0)';
  it.each([
    ['a Mac', { userAgent: mac, maxTouchPoints: 0 }, true],
    ['a Mac with one touch point', { userAgent: mac, maxTouchPoints: 1 }, true],
    ['a tablet that reports a Mac', { userAgent: mac, maxTouchPoints: 5 }, false],
    ['Windows', { userAgent: 'Mozilla/5.0 (Windows NT 10.0; Win64; x64)', maxTouchPoints: 0 }, false],
    ['no navigator', undefined, false],
  ])('%s: %j', (_, navigator, expected) => {
    expect(isMacLike(navigator ?? null)).toBe(expected);
  });
});

describe('AboutGroup', () => {
  const labels = {
    appName: 'App',
    version: 'Version',
    checkUpdate: 'Check for updates',
    checking: 'Checking…',
    terms: 'Terms',
    privacy: 'Privacy',
    contact: 'Contact',
    report: 'Report',
    openLogs: 'Log folder',
    openLogsBtn: 'Open',
    aboutHint: 'A hint',
  };

  function about(props = {}) {
    const handlers = { onUpdateCheck: vi.fn(), onOpenLogs: vi.fn(), onOpenUrl: vi.fn() };
    const container = show(
      <AboutGroup
        labels={labels}
        appName="Vorntide"
        version="0.9.11"
        reportSubject="Vorntide 0.9.11 problem"
        {...handlers}
        {...props}
      />,
    );
    return { container, ...handlers };
  }

  it('renders head, version row, four links, log row and hint in order', () => {
    const { container } = about();
    const body = $(container, '.vyk-about > .vyk-about-body');
    expect([...body.children].map((child) => child.className)).toEqual([
      'vyk-about-head',
      'vyk-about-row',
      'vyk-about-link',
      'vyk-about-link',
      'vyk-about-link',
      'vyk-about-link',
      'vyk-about-row',
      'vyk-about-hint',
    ]);
    expect(texts($$(body, '.vyk-about-head > span'))).toEqual(['App', 'Vorntide']);
    expect($(body, '.vyk-about-control.vyk-version .vyk-version-num').textContent).toBe('v0.9.11');
    expect(texts($$(body, '.vyk-about-link > .vyk-about-label'))).toEqual(['Terms', 'Privacy', 'Contact', 'Report']);
    expect($$(body, '.vyk-about-link > svg.vyk-ext')).toHaveLength(4);
    expect(texts($$(body, '.vyk-btn'))).toEqual(['Check for updates', 'Open']);
    expect($(body, 'p.vyk-about-hint').textContent).toBe('A hint');
  });

  it('opens the four links, encoding the report subject', () => {
    const { container, onOpenUrl } = about();
    $$(container, '.vyk-about-link').forEach(click);
    expect(onOpenUrl.mock.calls.map(([url]) => url)).toEqual([
      kitLinks.terms,
      kitLinks.privacy,
      `mailto:${kitLinks.support}`,
      `mailto:${kitLinks.support}?subject=Vorntide%200.9.11%20problem`,
    ]);
    expect(kitLinks.terms).toMatch(/^https:\/\//);
    expect(kitLinks.privacy).toMatch(/^https:\/\//);
    expect(kitLinks.support).toMatch(/^[^@\s]+@[^@\s]+$/);
  });

  it('calls the update check and the log folder handlers', () => {
    const { container, onUpdateCheck, onOpenLogs } = about();
    $$(container, '.vyk-btn').forEach(click);
    expect(onUpdateCheck).toHaveBeenCalledTimes(1);
    expect(onOpenLogs).toHaveBeenCalledTimes(1);
  });

  it('disables the check button and shows the checking label while checking', () => {
    const { container } = about({ checking: true });
    const button = $(container, '.vyk-version .vyk-btn');
    expect(button.disabled).toBe(true);
    expect(button.textContent).toBe('Checking…');
  });

  it('shows an ellipsis while the version is empty', () => {
    const { container } = about({ version: '' });
    expect($(container, '.vyk-version-num').textContent).toBe('…');
  });

  it('hides version and check button but keeps the label and links when updates are hidden', () => {
    const { container } = about({ updateHidden: true });
    expect($(container, '.vyk-version').children).toHaveLength(0);
    expect($$(container, '.vyk-about-row > .vyk-about-label')[0].textContent).toBe('Version');
    expect($$(container, '.vyk-about-link')).toHaveLength(4);
  });

  it.each([
    ['no onUpdateCheck', { onUpdateCheck: undefined }, '.vyk-version .vyk-btn'],
    ['no onOpenLogs', { onOpenLogs: undefined }, '.vyk-about-row:nth-child(7)'],
    ['empty openLogs label', { labels: { ...labels, openLogs: '' } }, '.vyk-about-row:nth-child(7)'],
    ['no hint', { labels: { ...labels, aboutHint: undefined } }, '.vyk-about-hint'],
  ])('leaves out what is absent: %s', (_, props, selector) => {
    const { container } = about(props);
    expect($(container, selector)).toBeNull();
  });

  it('labels the log button with openLogs when openLogsBtn is absent', () => {
    const { container } = about({ labels: { ...labels, openLogsBtn: undefined } });
    expect($$(container, '.vyk-btn')[1].textContent).toBe('Log folder');
  });
});

describe('Segmented', () => {
  const options = [
    { value: 'a', label: 'Alpha' },
    { value: 'b', label: 'Beta', disabled: true },
    { value: 'c', label: 'Gamma' },
  ];

  it('renders a labelled group with one pressed option and reports every click', () => {
    const onChange = vi.fn();
    const container = show(<Segmented value="c" options={options} onChange={onChange} ariaLabel="Pick" />);
    const group = $(container, 'div.vyk-seg');
    expect(group.getAttribute('role')).toBe('group');
    expect(group.ariaLabel).toBe('Pick');
    expect(group.hasAttribute('aria-disabled')).toBe(false);
    const buttons = $$(group, 'button.vyk-seg-opt');
    expect(texts(buttons)).toEqual(['Alpha', 'Beta', 'Gamma']);
    expect(buttons.map((button) => button.getAttribute('aria-pressed'))).toEqual(['false', 'false', 'true']);
    expect(buttons.map((button) => button.disabled)).toEqual([false, true, false]);
    click(buttons[2]);
    click(buttons[0]);
    expect(onChange.mock.calls).toEqual([['c'], ['a']]);
  });

  it('presses nothing for an unknown value and disables every option when disabled', () => {
    const container = show(<Segmented value="zzz" options={options} onChange={() => {}} ariaLabel="Pick" disabled />);
    expect($(container, '.vyk-seg').getAttribute('aria-disabled')).toBe('true');
    expect($$(container, '[aria-pressed="true"]')).toHaveLength(0);
    expect($$(container, 'button').every((button) => button.disabled)).toBe(true);
  });
});

describe('SettingsRow', () => {
  it('renders label, control and optional hint', () => {
    const container = show(
      <SettingsRow label="Name" htmlFor="f" hint="Say it">
        <input id="f" />
      </SettingsRow>,
    );
    const row = $(container, 'div.vyk-row.vyk-setrow');
    expect($(row, 'label.vyk-label').htmlFor).toBe('f');
    expect($(row, '.vyk-control > input#f')).not.toBeNull();
    expect($(row, 'p.vyk-row-hint').textContent).toBe('Say it');
    view.rerender(<SettingsRow label="Name" htmlFor="f" />);
    expect($(container, '.vyk-row-hint')).toBeNull();
  });
});

describe('GeneralGroup', () => {
  it('renders theme and language rows in the given language', () => {
    const onTheme = vi.fn();
    const onLang = vi.fn();
    const container = show(<GeneralGroup lang="de" theme="light" onTheme={onTheme} onLang={onLang} />);
    expect(texts($$(container, '.vyk-general > .vyk-setrow > .vyk-label'))).toEqual(['Erscheinungsbild', 'Sprache']);
    const seg = $(container, '.vyk-seg');
    expect(seg.ariaLabel).toBe('Erscheinungsbild');
    expect(texts($$(seg, 'button'))).toEqual(['System', 'Hell', 'Dunkel']);
    expect($(seg, '[aria-pressed="true"]').textContent).toBe('Hell');
    click($$(seg, 'button')[2]);
    expect(onTheme).toHaveBeenCalledWith('dark');

    const select = $(container, 'select.vyk-select');
    expect(select.ariaLabel).toBe('Sprache');
    expect($(container, 'label.vyk-label[for]').htmlFor).toBe(select.id);
    expect(select.value).toBe('de');
    expect($$(select, 'option').map((option) => [option.value, option.textContent])).toEqual([
      ['zh', '中文'],
      ['en', 'English'],
      ['de', 'Deutsch'],
      ['ja', '日本語'],
      ['es', 'Español'],
    ]);
    select.value = 'ja';
    select.dispatchEvent(new Event('change', { bubbles: true }));
    expect(onLang).toHaveBeenCalledWith('ja');
  });

  it('lists only catalogue codes of langs, in the given order', () => {
    const container = show(<GeneralGroup lang="en" theme="system" langs={['en', 'xx', 'de']} />);
    expect(texts($$(container, 'option'))).toEqual(['English', 'Deutsch']);
  });

  it.each([
    [undefined, 'Theme'],
    ['zh', '主题'],
    ['zh-CN', 'Theme'],
    ['fr', 'Theme'],
    ['', 'Theme'],
  ])('lang %j names the theme row %s', (lang, text) => {
    const container = show(<GeneralGroup lang={lang} theme="system" />);
    expect($(container, '.vyk-label').textContent).toBe(text);
  });

  it('disables both controls', () => {
    const container = show(<GeneralGroup lang="en" theme="dark" disabled />);
    expect($(container, 'select').disabled).toBe(true);
    expect($(container, '.vyk-seg').getAttribute('aria-disabled')).toBe('true');
  });
});

describe('TrayMenu', () => {
  const items = [
    { action: 'open', label: 'Open', hint: 'main window', hotkey: 'Ctrl+O' },
    { sep: true },
    // A separator is any entry with the key, whatever its value.
    { sep: false },
    { action: 'wipe', label: '<b>Wipe</b>', danger: true },
  ];

  it('renders items and separators in order and reports clicked actions', () => {
    const onAction = vi.fn();
    const container = show(<TrayMenu items={items} onAction={onAction} lang="en" />);
    const menu = $(container, 'div.vyk-traymenu');
    expect(menu.getAttribute('role')).toBe('menu');
    expect(menu.ariaLabel).toBe('Tray menu');
    expect([...menu.children].map((child) => [child.className, child.getAttribute('role')])).toEqual([
      ['vyk-traymenu-item', 'menuitem'],
      ['vyk-traymenu-sep', 'separator'],
      ['vyk-traymenu-sep', 'separator'],
      ['vyk-traymenu-item is-danger', 'menuitem'],
    ]);
    const [open, , , wipe] = menu.children;
    expect(open.dataset.action).toBe('open');
    expect([...open.children].map((child) => [child.className, child.textContent])).toEqual([
      ['vyk-traymenu-label', 'Open'],
      ['vyk-traymenu-hint', 'main window'],
      ['vyk-traymenu-hotkey', 'Ctrl+O'],
    ]);
    expect($(wipe, 'b')).toBeNull();
    expect(wipe.textContent).toBe('<b>Wipe</b>');
    expect(open.hasAttribute('tabindex')).toBe(false);
    click(wipe);
    click(menu.children[1]);
    click($(open, '.vyk-traymenu-hint'));
    expect(onAction.mock.calls).toEqual([['wipe'], ['open']]);
  });

  it('shows the brand row with the version only when a brand is given', () => {
    const container = show(<TrayMenu items={[]} brand="Vorntide" version="0.9.11" />);
    const brand = $(container, '.vyk-traymenu > .vyk-traymenu-brand');
    expect($(brand, '.vyk-traymenu-mark').ariaHidden).toBe('true');
    expect(texts([...brand.children])).toEqual(['', 'Vorntide', '0.9.11']);
    view.rerender(<TrayMenu items={[]} version="0.9.11" />);
    expect(container.textContent).toBe('');
  });

  it.each([
    [undefined, '菜单'],
    ['de', 'Menü'],
    ['ja', 'メニュー'],
    ['es', 'Menú'],
    ['zh-CN', 'Tray menu'],
    ['fr', 'Tray menu'],
    ['', 'Tray menu'],
  ])('lang %j names the menu %s', (lang, name) => {
    const container = show(<TrayMenu items={[]} lang={lang} />);
    expect($(container, '.vyk-traymenu').ariaLabel).toBe(name);
  });
});

describe('ExternalLinkIcon', () => {
  it('draws the three strokes at 14 px, hidden from assistive technology', () => {
    const svg = $(show(<ExternalLinkIcon />), 'svg.vyk-ext');
    expect(
      ['width', 'height', 'viewBox', 'fill', 'stroke', 'aria-hidden'].map((name) => svg.getAttribute(name)),
    ).toEqual(['14', '14', '0 0 16 16', 'none', 'currentColor', 'true']);
    expect($$(svg, 'path').map((path) => path.getAttribute('d'))).toEqual([
      'M6.5 3.5H3.5v9h9V9.5',
      'M9.5 3.5h3v3',
      'M12.5 3.5 8 8',
    ]);
  });
});
