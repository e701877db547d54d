import { afterEach, describe, expect, it } from 'vitest';
import { driveKindText } from '../../src/i18n/driveTexts.js';
import { pageI18n } from '../../src/i18n/pageI18n.js';

// The six kinds as the native side sends them, in every language.
const NATIVE_KINDS = ['可移动', '本地磁盘', '网络', '光驱', '内存盘', '未知'];

afterEach(() => pageI18n.setLang('en'));

describe('drive kind texts', () => {
  it.each([
    ['en', ['Removable', 'Local disk', 'Network', 'Optical drive', 'RAM disk', 'Unknown']],
    ['zh', NATIVE_KINDS],
    ['de', ['Wechseldatenträger', 'Lokaler Datenträger', 'Netzwerk', 'Optisches Laufwerk', 'RAM-Disk', 'Unbekannt']],
    ['ja', ['リムーバブル', 'ローカルディスク', 'ネットワーク', '光学ドライブ', 'RAM ディスク', '不明']],
    ['es', ['Extraíble', 'Disco local', 'Red', 'Unidad óptica', 'Disco RAM', 'Desconocido']],
  ])('the six native kinds read in %s as %j', (code, texts) => {
    pageI18n.setLang(code);
    expect(NATIVE_KINDS.map(driveKindText)).toEqual(texts);
  });

  it.each([['SSD'], [''], [undefined], ['toString'], ['本地']])('another kind (%j) shows as sent', (kind) => {
    pageI18n.setLang('de');
    expect(driveKindText(kind)).toBe(kind);
  });
});
