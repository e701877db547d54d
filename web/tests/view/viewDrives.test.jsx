import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { pageI18n } from '../../src/i18n/pageI18n.js';
import { DrivePickerDialog } from '../../src/view/DrivePickerDialog.jsx';
import { key, mountMainView, mouse } from '../helpers/mainView.jsx';
import { click, render } from '../helpers/render.jsx';
import { installDialogStandIn } from '../helpers/updater.js';

const DRIVES = [
  { letter: 'C:', kind: 'SSD', label: 'System', root: 'C:\\', total: 256 * 2 ** 30, free: 64 * 2 ** 30 },
  { letter: 'D:', kind: 'HDD', label: null, root: 'D:\\', total: 2 ** 40, free: 1536 },
];
const cards = (container) =>
  [...container.querySelectorAll('.drive')].map((card) =>
    [...card.children].map((part) => [part.className, part.textContent]),
  );
const EXPECTED_CARDS = [
  [
    ['dl', 'C:'],
    ['dk', 'SSD'],
    ['dn', 'System'],
    ['ds', 'Total 256 GB · Free 64.0 GB'],
  ],
  [
    ['dl', 'D:'],
    ['dk', 'HDD'],
    ['dn', ''],
    ['ds', 'Total 1.0 TB · Free 1.5 KB'],
  ],
];

let proto;
let views = [];
const show = (element) => {
  const view = render(element);
  views.push(view);
  return view;
};

beforeEach(() => {
  pageI18n.setLang('en');
  proto = installDialogStandIn();
});

afterEach(() => {
  for (const view of views) view.unmount();
  views = [];
});

describe('welcome overlay', () => {
  it('shows the title, a card per drive and the hint; a card scans its root', () => {
    const page = mountMainView({ ui: { welcomeShown: true, drives: DRIVES } });
    views.push(page.view);
    expect(page.$('#welcome-title').textContent).toBe('Pick a drive or folder to analyze');
    expect(page.$('#welcome-hint').className).toBe('hint');
    expect(cards(page.$('#drives'))).toEqual(EXPECTED_CARDS);
    click(page.$$('#drives .drive')[1].querySelector('.ds'));
    expect(page.ops.requestScan).toHaveBeenCalledExactlyOnceWith('D:\\');
  });

  it.each([
    ['its own background while idle hides it', false, '#welcome', true],
    ['its background while scanning keeps it', true, '#welcome', false],
    ['its title keeps it', false, '#welcome-title', false],
    ['the cards area keeps it', false, '#drives', false],
  ])('a click on %s', (title, scanning, target, hides) => {
    const page = mountMainView({ ui: { welcomeShown: true, drives: DRIVES }, record: { scanning } });
    views.push(page.view);
    mouse(page.$(target), 'click');
    expect(page.ui.hideWelcome).toHaveBeenCalledTimes(hides ? 1 : 0);
  });
});

describe('drive picker', () => {
  const dialog = () => document.querySelector('#dlg-scan');
  function openPicker() {
    const actions = { onPick: vi.fn(), onClose: vi.fn() };
    const view = show(<DrivePickerDialog open drives={DRIVES} {...actions} />);
    return { ...actions, view };
  }

  it('renders nothing while closed', () => {
    show(<DrivePickerDialog open={false} drives={DRIVES} onPick={() => {}} onClose={() => {}} />);
    expect(dialog()).toBeNull();
    expect(proto.showModal).not.toHaveBeenCalled();
  });

  it('opens as a modal with the title, the cards, the hint and Cancel', () => {
    openPicker();
    expect(proto.showModal).toHaveBeenCalledTimes(1);
    expect(dialog().open).toBe(true);
    expect(dialog().querySelector('h3').textContent).toBe('Pick a drive or folder to analyze');
    expect(cards(dialog().querySelector('#dlg-scan-drives'))).toEqual(EXPECTED_CARDS);
    expect(dialog().querySelector('#dlg-scan-hint').textContent).toBe(
      'Or type a path in the address bar above and press Enter to start scanning',
    );
    expect(dialog().querySelector('.dlg-actions > button.btn-ghost').textContent).toBe('Cancel');
  });

  it('a card closes the modal, then scans the drive', () => {
    const { onPick, onClose } = openPicker();
    click(dialog().querySelectorAll('.drive')[0]);
    expect(dialog().open).toBe(false);
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(onPick).toHaveBeenCalledExactlyOnceWith('C:\\');
    expect(proto.close.mock.invocationCallOrder[0]).toBeLessThan(onClose.mock.invocationCallOrder[0]);
    expect(onClose.mock.invocationCallOrder[0]).toBeLessThan(onPick.mock.invocationCallOrder[0]);
  });

  it.each([
    ['Cancel', () => click(dialog().querySelector('.btn-ghost'))],
    [
      'the cancel request (Escape)',
      () => {
        const request = new Event('cancel', { cancelable: true });
        dialog().dispatchEvent(request);
        expect(request.defaultPrevented).toBe(true);
      },
    ],
  ])('%s only closes it', (title, cancel) => {
    const { onPick, onClose } = openPicker();
    cancel();
    expect(dialog().open).toBe(false);
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(onPick).not.toHaveBeenCalled();
  });

  it('Escape in the picker leaves the welcome overlay and the Settings view alone', () => {
    const page = mountMainView({ ui: { welcomeShown: true, settingsOpen: true } });
    views.push(page.view);
    openPicker();
    key(dialog(), 'Escape');
    expect(page.ui.closeSettings).not.toHaveBeenCalled();
    expect(page.ui.hideWelcome).not.toHaveBeenCalled();
  });

  it('a failure to close the modal still closes the picker', () => {
    const { onClose } = openPicker();
    proto.close.mockImplementationOnce(() => {
      throw new Error('InvalidStateError');
    });
    click(dialog().querySelector('.btn-ghost'));
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('closes the modal when its open flag drops or it is unmounted', () => {
    const { view, onClose } = openPicker();
    const element = dialog();
    view.rerender(<DrivePickerDialog open={false} drives={DRIVES} onPick={() => {}} onClose={onClose} />);
    expect(element.open).toBe(false);
    expect(dialog()).toBeNull();
    const second = openPicker();
    const other = dialog();
    second.view.unmount();
    views = views.filter((entry) => entry !== second.view);
    expect(other.open).toBe(false);
    expect(onClose).not.toHaveBeenCalled();
  });
});
