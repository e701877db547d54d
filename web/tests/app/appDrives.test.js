import { describe, expect, it } from 'vitest';
import { driveOfPath } from '../../src/app/driveOfPath.js';

const drive = (root, name = root) => ({ root, name });

describe('drive of a path', () => {
  it.each([
    ['a path below a drive root', [drive('C:\\')], 'C:\\Windows\\System32', 'C:\\'],
    ['either side in any case', [drive('c:\\')], 'C:\\USERS', 'c:\\'],
    ['the root itself without its separator', [drive('D:\\')], 'd:', 'D:\\'],
    ['the root itself', [drive('D:\\')], 'D:\\', 'D:\\'],
    ['a root without a separator', [drive('E:')], 'E:\\data', 'E:'],
    ['trailing separators of a root', [drive('F:\\\\')], 'F:\\x', 'F:\\\\'],
    ['a "/" root', [drive('/')], '/home/user', '/'],
    [
      'the longest prefix wins',
      [drive('/'), drive('/home/'), drive('/home/user//')],
      '/home/user/docs',
      '/home/user//',
    ],
    ['a name that only begins like a root is not inside it', [drive('/'), drive('/home')], '/homework/a', '/'],
    ['the first of equal prefixes', [drive('C:\\', 'first'), drive('c:', 'second')], 'c:\\x', 'first'],
    ['roots that are not texts are skipped', [{ root: null }, { root: 7 }, {}, drive('G:\\')], 'G:\\x', 'G:\\'],
    ['no drive holds the path', [drive('C:\\'), drive('D:\\')], 'Z:\\x', null],
    ['a path on another drive of the same letter start', [drive('C:\\')], 'CD:\\x', null],
  ])('%s', (_, drives, path, expected) => {
    expect(driveOfPath(drives, path)?.name ?? null).toBe(expected);
  });

  it('an empty or missing drive list holds nothing', () => {
    expect(driveOfPath([], 'C:\\')).toBeNull();
    expect(driveOfPath(null, 'C:\\')).toBeNull();
  });
});
