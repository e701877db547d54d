import { beforeEach, describe, expect, it } from 'vitest';
import { pageI18n } from '../../src/i18n/pageI18n.js';
import { escapeAttribute, escapeText, frameTipMarkup, tileTipMarkup } from '../../src/view/tooltip.js';

// The tooltip's lines as shown, each with the class of its coloured part.
function lines(markup) {
  const box = document.createElement('div');
  box.innerHTML = markup;
  return [...box.children].map((line) => {
    const coloured = line.className || line.querySelector('span')?.className;
    return coloured ? [line.textContent, coloured] : line.textContent;
  });
}

const file = {
  id: 'd0:f:a.bin',
  name: 'a.bin',
  path: 'D:\\a.bin',
  isDir: false,
  size: 2048,
  files: 1,
  dirs: 0,
  rule: null,
};
const folder = { id: 'd4', name: 'Temp', path: 'D:\\Temp', isDir: true, size: 512, files: 12345, dirs: 3, rule: null };

beforeEach(() => pageI18n.setLang('en'));

describe('tile tooltip', () => {
  const EXPAND = 'Click to expand contents; click the border to collapse';
  const OPEN = 'Select it, then press Enter to open in Explorer';
  it.each([
    ['a file', file, 4096, ['a.bin', 'D:\\a.bin', '2.0 KB · 1 file', '50.0% of scanned total', OPEN]],
    ['a folder', folder, 1024, ['Temp', 'D:\\Temp', '512 B · 12,345 files', '50.0% of scanned total', EXPAND, OPEN]],
    [
      'any tile under an empty root',
      { ...file, files: 0 },
      0,
      ['a.bin', 'D:\\a.bin', '2.0 KB', '0% of scanned total', OPEN],
    ],
    [
      'the aggregate tile',
      { ...file, name: '3 more files', files: 3, agg: true },
      2048,
      ['3 more files', 'D:\\a.bin', '2.0 KB · 3 files', '100.0% of scanned total', OPEN],
    ],
    [
      'the free-space tile',
      { ...file, name: 'Free 1 GB', path: '', files: 0, special: 'free' },
      10,
      ['Free 1 GB', '', '2.0 KB'],
    ],
    [
      'a denied folder',
      { ...folder, denied: true, timedOut: true },
      512,
      [
        'Temp',
        'D:\\Temp',
        '512 B · 12,345 files',
        '100.0% of scanned total',
        EXPAND,
        OPEN,
        ['No permission to read, not counted', 'rule-red'],
      ],
    ],
    [
      'a timed-out folder',
      { ...folder, timedOut: true },
      512,
      [
        'Temp',
        'D:\\Temp',
        '512 B · 12,345 files',
        '100.0% of scanned total',
        EXPAND,
        OPEN,
        ['Read timed out, not fully counted', 'rule-red'],
      ],
    ],
  ])('for %s', (title, item, rootSize, expected) => {
    expect(lines(tileTipMarkup(item, rootSize))).toEqual(expected);
  });

  it.each([
    ['red', '\u{1F6D1}', 'rule-red'],
    ['green', '\u2705', 'rule-green'],
    ['amber', '\u2705', 'rule-amber'],
  ])('a rule in state %s shows %s in its class', (state, icon, className) => {
    const rule = { state, reason: 'rule.action.safeToClean', action: 'keep <this>' };
    pageI18n.setLang('de');
    expect(lines(tileTipMarkup({ ...file, rule }, 2048)).at(-1)).toEqual([
      `${icon} Kann bereinigt werden · keep <this>`,
      className,
    ]);
  });

  it('puts the name in bold', () => {
    expect(tileTipMarkup(file, 1)).toMatch(/^<div><b>a\.bin<\/b><\/div>/);
  });
});

it('a frame shows its name, size and how to collapse it', () => {
  expect(lines(frameTipMarkup({ id: 'd2', name: 'x<y>', size: 1536, band: 12 }))).toEqual([
    'x<y>',
    '1.5 KB',
    'Click to collapse this folder',
  ]);
});

it('escapes markup characters, and the double quote inside attributes', () => {
  expect(escapeText('a & <b> "c"')).toBe('a &amp; &lt;b&gt; "c"');
  expect(escapeAttribute('a & <b> "c"')).toBe('a &amp; &lt;b&gt; &quot;c&quot;');
});
