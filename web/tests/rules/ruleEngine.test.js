import { describe, expect, it } from 'vitest';
import { BUILTIN_RULES } from '../../src/rules/builtinRules.js';
import { RuleEngine, normalize, wildcardMatch } from '../../src/rules/ruleEngine.js';
import { BUILTIN_ROW_CASES } from '../helpers/ruleCases.js';

function userRule(pattern, reason, state = 'red') {
  return { pattern, state, reason, action: 'x' };
}

describe('built-in rule table', () => {
  it('holds 37 rows, red before green, with dictionary keys', () => {
    expect(BUILTIN_RULES).toHaveLength(37);
    BUILTIN_RULES.forEach((rule, row) => {
      expect(rule.state).toBe(row < 20 ? 'red' : 'green');
      expect(rule.reason).toMatch(/^rule\.reason\.\w+$/);
      expect(rule.action).toMatch(/^rule\.action\.\w+$/);
      expect(rule.source).toBe('builtin');
    });
    expect(BUILTIN_RULES[36].pattern).toBe('?:\\Users\\*\\AppData\\Local\\Mozilla\\Firefox\\Profiles\\*\\cache2');
  });

  it.each(BUILTIN_ROW_CASES)('%s wins row %s', (path, row) => {
    const match = new RuleEngine().evaluate(path);
    if (row === null) {
      expect(match).toBeNull();
      return;
    }
    const { state, reason, action } = BUILTIN_RULES[row];
    expect(match).toEqual({ state, reason, action });
  });
});

describe('normalize', () => {
  it.each([
    [' C:/Tools/ ', 'C:\\Tools'],
    ['C:\\', 'C:'],
    ['\\\\//', ''],
    ['\u3000D:\\x\u00a0', 'D:\\x'],
  ])('%j becomes %j', (text, normal) => {
    expect(normalize(text)).toBe(normal);
  });
});

describe('wildcardMatch', () => {
  it.each([
    ['thumbcache_*', 'THUMBCACHE_1024.DB', true],
    ['a*b', 'a\\b', false],
    ['a?c', 'a\\c', false],
    ['a?c', 'abc', true],
    ['*', '', true],
    ['a**', 'a', true],
    ['a*', 'ab\\c', false],
    ['?', '😀', false],
    ['??', '😀', true],
    ['ärger*', 'ÄRGER-x', true],
  ])('%j against %j is %s', (pattern, text, expected) => {
    expect(wildcardMatch(pattern, text)).toBe(expected);
  });

  it('answers quickly for many stars that cannot match', () => {
    const text = 'a'.repeat(200);
    expect(wildcardMatch(`${'*a'.repeat(30)}*b`, text)).toBe(false);
  });
});

describe('user rules', () => {
  const engine = new RuleEngine([
    userRule('?:\\Windows', 'mine', 'green'),
    userRule('Windows', 'short'),
    userRule('?:', 'drive root'),
    userRule('D:\\Ärger', 'plain'),
    userRule('', 'empty'),
    userRule('   ', 'blank'),
    userRule('//', 'slashes'),
    userRule(' Tools/ ', 'written loosely'),
    userRule('Tools', 'same length, later'),
    userRule('E:\\Ünïcode', 'five units'),
  ]);

  it.each([
    ['C:\\Windows\\x', 'mine'],
    ['D:\\', 'drive root'],
    ['D:\\x', null],
    ['d:\\ärger', 'plain'],
    ['D:\\ÄRGER\\sub', 'plain'],
    ['E:\\Tools', 'written loosely'],
    ['E:\\ünïcode\\deep', 'five units'],
  ])('%s gives %s', (path, reason) => {
    expect(engine.evaluate(path)?.reason ?? null).toBe(reason);
  });

  // Equally long, comparing the path, the name, or either with the drive
  // placeholder: the earlier rule wins whatever each compares.
  it.each([
    [['**ab.log', 'D:\\*.log'], 'D:\\ab.log'],
    [['D:\\*.log', '**ab.log'], 'D:\\ab.log'],
    [['D:\\*.log', '?:\\*.log'], 'D:\\ab.log'],
    [['?:\\*.log', 'D:\\*.log'], 'D:\\ab.log'],
    [['D:\\x\\a*.log', 'd:\\X\\ab.log'], 'D:\\x\\ab.log'],
    [['**ab.log', '?:ab.log'], 'D:ab.log'],
    [['?:ab.log', '**ab.log'], 'D:ab.log'],
  ])('of %j the first wins for %s', (patterns, path) => {
    const rules = new RuleEngine(patterns.map((pattern, at) => userRule(pattern, `rule ${at}`)));
    expect(rules.evaluate(path)?.reason).toBe('rule 0');
  });

  it('loses to a longer built-in row', () => {
    expect(new RuleEngine([userRule('Windows', 'short')]).evaluate('C:\\Windows')?.reason).toBe(
      'rule.reason.systemDir',
    );
  });

  it('measures a pattern in UTF-16 code units, not in bytes', () => {
    // 8 units (10 bytes) against 9 units (9 bytes): the second wins here.
    const rules = new RuleEngine([userRule('😀\\abcde', 'emoji path'), userRule('****abcde', 'starred name')]);
    expect(rules.evaluate('😀\\abcde')?.reason).toBe('starred name');
  });

  it('hands back state, reason and action as written', () => {
    const rule = { pattern: 'D:\\Keep', state: 'Red', reason: '<b>mine</b>', action: 'keep', note: 1 };
    expect(new RuleEngine([rule]).evaluate('D:\\Keep')).toEqual({
      state: 'Red',
      reason: '<b>mine</b>',
      action: 'keep',
    });
  });

  it('leaves out elements without a text pattern and keeps the others', () => {
    const mixed = new RuleEngine([null, 5, 'D:\\x', { pattern: 7 }, {}, userRule('D:\\Keep', 'kept')]);
    expect(mixed.evaluate('D:\\Keep')?.reason).toBe('kept');
    expect(mixed.evaluate('C:\\Windows')?.reason).toBe('rule.reason.systemDir');
    expect(new RuleEngine({ pattern: 'x' }).evaluate('C:\\Windows')?.reason).toBe('rule.reason.systemDir');
  });
});

describe('verdicts for the children of a folder', () => {
  const engine = new RuleEngine([
    userRule('?:\\Users\\*\\Downloads', 'downloads', 'green'),
    userRule('D:\\data\\Keep', 'kept'),
    userRule('d:\\DATA', 'data'),
    userRule('D:\\data\\a*\\b', 'deeper wildcard'),
    userRule('D:\\data\\*.LOG', 'logs'),
    userRule('D:\\data\\Kee*', 'starts with kee'),
    userRule('D:\\data\\sub\\x*', 'starts with x a folder deeper'),
    userRule('ΑΣ\\Σα', 'greek'),
    userRule('?:', 'drive root'),
    userRule('x\\', 'name with a slash'),
  ]);
  const folders = [
    'C:\\Users\\ann',
    'C:\\Windows',
    'c:\\windows\\Temp',
    'D:\\data',
    'D:\\DATA\\sub',
    'D:',
    'D',
    'ΑΣ',
    'İ:\\x',
    ' C:\\Windows',
    'C:/Windows',
    'UNC\\server\\share',
    '/home/ann',
    '',
  ];
  const names = [
    'Downloads',
    'keep',
    'Keep.txt',
    'a.log',
    'A.LOG',
    'pagefile.sys',
    'THUMBCACHE_1.db',
    'Temp',
    'Σα',
    'npm-cache',
    'x/',
    'y\\z',
    'trailing ',
    ' leading',
    '',
    'Program Files',
    'cache',
    'KEEN',
    'xy',
    'sub',
  ];

  it.each(folders)('in %j answer what evaluating each child path gives', (folder) => {
    const ruleOf = engine.childEvaluator(folder);
    for (const name of names) expect([name, ruleOf(name)]).toEqual([name, engine.evaluate(`${folder}\\${name}`)]);
  });
});

describe('paths written with "/"', () => {
  const engine = new RuleEngine([
    userRule('/srv/old', 'old'),
    userRule('*.log', 'logs'),
    userRule('/home/*/cache', 'home cache'),
    userRule('\\opt\\tools', 'written with backslashes'),
  ]).withSeparator('/');

  // A "\\" is part of a POSIX name, never a separator.
  it.each([
    ['/pagefile.sys', 'rule.reason.pageFile'],
    ['/x\\pagefile.sys', null],
    ['/home/report\\2024.log', 'logs'],
    ['/srv/old/x', 'old'],
    ['/srv/old\\x', null],
    ['/home/a\\b/cache', 'home cache'],
    ['/home/a/b/cache', 'rule.reason.cacheDir'],
    ['/opt/tools/bin', 'written with backslashes'],
    ['/var/ann/cache', 'rule.reason.cacheDir'],
    ['/Windows', null],
  ])('%s gives %s', (path, reason) => {
    expect(engine.evaluate(path)?.reason ?? null).toBe(reason);
  });

  it('is one engine per separator over the same rules', () => {
    const windows = new RuleEngine([userRule('*.log', 'logs')]);
    const posix = windows.withSeparator('/');
    expect(posix.withSeparator('/')).toBe(posix);
    expect(posix.withSeparator('\\')).toBe(windows);
    expect(windows.evaluate('D:\\x\\pagefile.sys')?.reason).toBe('rule.reason.pageFile');
    expect(posix.evaluate('/x\\pagefile.sys')).toBeNull();
  });

  it.each(['', '/home', '/srv', '/srv/old', '/x\\y'])(
    'in %j the children answer what evaluating each child path gives',
    (folder) => {
      const names = [
        'pagefile.sys',
        'x\\pagefile.sys',
        'report\\2024.log',
        'old',
        'old\\x',
        'cache',
        'a\\b',
        'trailing\\',
        '',
      ];
      const ruleOf = engine.childEvaluator(folder);
      for (const name of names) expect([name, ruleOf(name)]).toEqual([name, engine.evaluate(`${folder}/${name}`)]);
    },
  );
});
