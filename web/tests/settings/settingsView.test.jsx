import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { kitLinks, UpdateDialog, useUpdateController } from '../../kit/index.js';
import { pageI18n } from '../../src/i18n/pageI18n.js';
import { pageTheme } from '../../src/settings/pageTheme.js';
import { SettingsView } from '../../src/settings/SettingsView.jsx';
import { NOTICE_FADE_MS, NOTICE_LIFETIME_MS, toast } from '../../src/view/toast.js';
import { useManualUpdateCheck } from '../../src/update/useManualUpdateCheck.js';
import { installPageApi, removePageApi } from '../helpers/pageApi.js';
import { click, render } from '../helpers/render.jsx';
import { flushPromises, installDialogStandIn, stubAdapter } from '../helpers/updater.js';

let view;
let toasts;
const show = (element) => (view = render(element)).container;
const $ = (selector) => view.container.querySelector(selector);
const $$ = (selector) => [...view.container.querySelectorAll(selector)];
const noticeTexts = () =>
  [...toasts.children].map((notice) => [notice.className.replace(' show', ''), notice.textContent]);

const PROPS = {
  themePref: 'system',
  onThemePref: () => {},
  onClose: () => {},
  version: '0.9.11',
  updateBusy: false,
  updateHidden: false,
  onCheckUpdate: () => {},
};

async function settle() {
  await act(flushPromises);
}

beforeEach(() => {
  installDialogStandIn();
  localStorage.clear();
  pageI18n.setLang('en');
  toasts = document.createElement('div');
  toasts.id = 'toasts';
  document.body.append(toasts);
});

afterEach(() => {
  view?.unmount();
  view = undefined;
  toasts.remove();
  removePageApi();
  vi.useRealTimers();
});

describe('SettingsView layout', () => {
  it('shows the title bar, the section navigation and General first', () => {
    show(<SettingsView {...PROPS} />);
    const root = $('#settings');
    expect([...root.children].map((child) => child.tagName)).toEqual(['HEADER', 'ASIDE', 'MAIN']);
    expect($('header .vyk-winheader-brand').textContent).toBe('Vorntide');
    expect($('aside.set-nav > nav.set-nav-list').getAttribute('role')).toBe('navigation');
    const items = $$('.set-nav-item').map((item) => [
      item.textContent,
      item.className,
      item.getAttribute('aria-current'),
    ]);
    expect(items).toEqual([
      ['General', 'set-nav-item on', 'page'],
      ['About', 'set-nav-item', null],
    ]);
    expect($('main.set-content > h1.set-pref-title').textContent).toBe('Preferences');
    const sections = $$('main > section').map((section) => [section.querySelector('h2').textContent, section.hidden]);
    expect(sections).toEqual([
      ['General', false],
      ['About', true],
    ]);
    expect($('section .card-group > .vyk-general')).not.toBeNull();
  });

  it('switches sections by the navigation and starts on General at every opening', () => {
    show(<SettingsView {...PROPS} />);
    click($$('.set-nav-item')[1]);
    expect($$('main > section').map((section) => section.hidden)).toEqual([true, false]);
    expect($$('.set-nav-item.on').map((item) => item.textContent)).toEqual(['About']);
    view.unmount();
    show(<SettingsView {...PROPS} />);
    expect($$('main > section').map((section) => section.hidden)).toEqual([false, true]);
  });

  it('closes through its title bar close button', () => {
    const onClose = vi.fn();
    show(<SettingsView {...PROPS} onClose={onClose} />);
    click($('.vyk-winheader-close'));
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});

describe('SettingsView General', () => {
  it('shows the theme preference and hands a chosen theme on', () => {
    const onThemePref = vi.fn();
    show(<SettingsView {...PROPS} themePref="light" onThemePref={onThemePref} />);
    const options = $$('.vyk-seg-opt');
    expect(options.map((option) => option.getAttribute('aria-pressed'))).toEqual(['false', 'true', 'false']);
    click(options[2]);
    expect(onThemePref).toHaveBeenCalledWith('dark');
  });

  it('applies a theme chosen through the page theme at once and stores it', () => {
    show(<SettingsView {...PROPS} themePref={pageTheme.getPref()} onThemePref={pageTheme.setPref} />);
    click($$('.vyk-seg-opt')[1]);
    expect(localStorage.getItem('vorntide_theme')).toBe('light');
    expect(document.documentElement.classList.contains('light')).toBe(true);
    click($$('.vyk-seg-opt')[2]);
    expect(localStorage.getItem('vorntide_theme')).toBe('dark');
    expect(document.documentElement.classList.contains('light')).toBe(false);
  });

  it('switches the language: stored, and the view and its title bar follow at once', () => {
    show(<SettingsView {...PROPS} />);
    const select = $('select.vyk-select');
    act(() => {
      select.value = 'zh';
      select.dispatchEvent(new Event('change', { bubbles: true }));
    });
    expect(localStorage.getItem('vorntide_lang')).toBe('zh');
    expect(document.documentElement.lang).toBe('zh-CN');
    expect($('.set-nav-item').textContent).toBe(pageI18n.t('set.general'));
    expect($('.vyk-winheader-close').title).toBe('关闭');
    expect($('select.vyk-select').value).toBe('zh');
  });
});

describe('SettingsView About', () => {
  function aboutOf(props) {
    show(<SettingsView {...PROPS} {...props} />);
    click($$('.set-nav-item')[1]);
  }

  it('labels the card from the dictionaries and shows the version and check button', () => {
    const onCheckUpdate = vi.fn();
    aboutOf({ onCheckUpdate });
    expect($('.vyk-about-head').textContent).toBe('AppVorntide');
    expect($('.vyk-version-num').textContent).toBe('v0.9.11');
    expect($$('.vyk-about-link').map((link) => link.textContent)).toEqual([
      'Terms of Service',
      'Privacy Policy',
      'Contact Us',
      'Report a Problem',
    ]);
    const logRow = $$('.vyk-about-row')[1];
    expect([logRow.querySelector('.vyk-about-label').textContent, logRow.querySelector('button').textContent]).toEqual([
      'Log folder',
      'Open',
    ]);
    click($('.vyk-version .vyk-btn'));
    expect(onCheckUpdate).toHaveBeenCalledTimes(1);
  });

  it.each([
    [{ updateBusy: true }, 'v0.9.11', ['Checking…', true]],
    [{ version: '' }, '…', ['Check for updates', false]],
    [{ updateHidden: true, version: '' }, null, null],
  ])('with %j shows %j and the button %j', (props, versionText, button) => {
    aboutOf(props);
    expect($('.vyk-version-num')?.textContent ?? null).toBe(versionText);
    const checkButton = $('.vyk-version .vyk-btn');
    expect(checkButton && [checkButton.textContent, checkButton.disabled]).toEqual(button);
  });

  it('opens the links through the link opener', async () => {
    const api = installPageApi();
    aboutOf({});
    $$('.vyk-about-link').forEach(click);
    await settle();
    expect(api.opener.openUrl.mock.calls.map(([url]) => url)).toEqual([
      kitLinks.terms,
      kitLinks.privacy,
      `mailto:${kitLinks.support}`,
      `mailto:${kitLinks.support}?subject=Vorntide%20Problem%20Report`,
    ]);
  });

  it.each([
    [true, [], []],
    [
      false,
      ['open_log_dir failed: logging dir unavailable'],
      [['toast err', 'Log folder is not available (logging not initialized)']],
    ],
  ])('open_log_dir answering %s logs %j and shows %j', async (answer, lines, notices) => {
    const api = installPageApi({ answers: { open_log_dir: answer } });
    aboutOf({});
    click($$('.vyk-about-row')[1].querySelector('button'));
    await settle();
    expect(api.invoke.mock.calls[0]).toEqual(['open_log_dir', {}]);
    expect(api.logLines()).toEqual(lines);
    expect(noticeTexts()).toEqual(notices);
  });
});

describe('notices', () => {
  it('show on the next frame, fade after their lifetime and go once faded; text is never markup', async () => {
    vi.useFakeTimers();
    toast('ok', '<b>saved</b>');
    toast('err', 'failed');
    const [first, second] = toasts.children;
    expect(noticeTexts()).toEqual([
      ['toast ok', '<b>saved</b>'],
      ['toast err', 'failed'],
    ]);
    expect(first.children).toHaveLength(0);
    expect(first.classList.contains('show')).toBe(false);
    await vi.advanceTimersToNextFrame();
    expect([first, second].map((notice) => notice.classList.contains('show'))).toEqual([true, true]);
    await vi.advanceTimersByTimeAsync(NOTICE_LIFETIME_MS - 17);
    expect(first.classList.contains('show')).toBe(true);
    await vi.advanceTimersByTimeAsync(1);
    expect(first.classList.contains('show')).toBe(false);
    expect(first.isConnected).toBe(true);
    await vi.advanceTimersByTimeAsync(NOTICE_FADE_MS - 1);
    expect(first.isConnected).toBe(true);
    await vi.advanceTimersByTimeAsync(1);
    expect(toasts.children).toHaveLength(0);
  });
});

describe('manual update check', () => {
  // The root component's wiring of the controller, the view and the dialog.
  function Host({ adapter }) {
    const controller = useUpdateController(adapter, { checkSchedule: { initialDelayMs: 10_000 } });
    const manual = useManualUpdateCheck(controller);
    return (
      <>
        <SettingsView {...PROPS} updateBusy={manual.busy} onCheckUpdate={manual.check} />
        <UpdateDialog snapshot={controller.getSnapshot()} lang="en" onDismiss={controller.dismiss} />
      </>
    );
  }

  function hostWith() {
    const adapter = stubAdapter();
    show(<Host adapter={adapter} />);
    click($$('.set-nav-item')[1]);
    return adapter;
  }

  const checkButton = () => $('.vyk-version .vyk-btn');

  it.each([
    [null, [['toast ok', 'You are up to date']], false],
    [new Error('offline'), [['toast err', 'Update check failed']], false],
    [{ version: '1.2.0', notes: '' }, [], true],
  ])('a check answering %j shows %j (dialog %s)', async (answer, notices, dialog) => {
    const adapter = hostWith();
    click(checkButton());
    expect([checkButton().textContent, checkButton().disabled]).toEqual(['Checking…', true]);
    click(checkButton());
    expect(adapter.check).toHaveBeenCalledTimes(1);
    if (answer instanceof Error) adapter.checks[0].reject(answer);
    else adapter.checks[0].resolve(answer);
    await settle();
    expect(noticeTexts()).toEqual(notices);
    expect($('dialog') !== null).toBe(dialog);
    expect([checkButton().textContent, checkButton().disabled]).toEqual(['Check for updates', false]);
  });

  it('joins the automatic check in flight and shows its result', async () => {
    vi.useFakeTimers();
    const adapter = hostWith();
    await act(() => vi.advanceTimersByTimeAsync(10_000));
    click(checkButton());
    expect(adapter.check).toHaveBeenCalledTimes(1);
    adapter.checks[0].resolve(null);
    await settle();
    expect(noticeTexts()).toEqual([['toast ok', 'You are up to date']]);
  });

  it('resolves "available" with no notice while the dialog is open, and asks again after "later"', async () => {
    const adapter = hostWith();
    click(checkButton());
    adapter.checks[0].resolve({ version: '1.2.0', notes: '' });
    await settle();
    click(checkButton());
    await settle();
    expect(adapter.check).toHaveBeenCalledTimes(1);
    expect(noticeTexts()).toEqual([]);
    click($('dialog .vyk-btn-ghost'));
    click(checkButton());
    expect(adapter.check).toHaveBeenCalledTimes(2);
  });
});
