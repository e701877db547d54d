import { afterEach, describe, expect, it, vi } from 'vitest';
import { settle, startEvent, testPage } from '../helpers/appPage.js';

afterEach(() => {
  delete globalThis.__demoFeed;
  delete globalThis.__rd;
});

describe('start-up calls', () => {
  it('asks for smoke mode, user rules and drives in turn and shows no demo inside the shell', async () => {
    const rules = [{ pattern: 'D:\\cache\\**', state: 'green', reason: 'cache', action: 'delete' }];
    const drives = [{ root: 'C:\\', total: 2, free: 1 }];
    const t = testPage({ answers: { is_smoke_mode: true, load_user_rules: rules, list_drives: drives } });
    const setUserRules = vi.spyOn(t.renderer, 'setUserRules');
    await t.page.startUp();
    expect(t.invoke.mock.calls.map(([name]) => name)).toEqual(['is_smoke_mode', 'load_user_rules', 'list_drives']);
    expect(t.record.smoke).toBe(true);
    expect(setUserRules).toHaveBeenCalledWith(rules);
    expect(t.ui.setDrives).toHaveBeenCalledWith(drives);
    expect(t.renderer.store.rootIdx).toBeNull();
    expect(globalThis.__demoFeed).toBeUndefined();
  });

  it.each([[[]], [null], [{ rules: [] }]])('ignores user rules answered as %j', async (answer) => {
    const t = testPage({ answers: { load_user_rules: answer } });
    const setUserRules = vi.spyOn(t.renderer, 'setUserRules');
    await t.page.startUp();
    expect(setUserRules).not.toHaveBeenCalled();
    expect(t.ui.setDrives).toHaveBeenCalledWith([]);
  });

  it('goes on past refused calls', async () => {
    const refuse = () => {
      throw 'refused';
    };
    const t = testPage({ answers: { is_smoke_mode: refuse, load_user_rules: refuse, list_drives: refuse } });
    await t.page.startUp();
    expect(t.invoke.mock.calls.map(([name]) => name)).toEqual(['is_smoke_mode', 'load_user_rules', 'list_drives']);
    expect(t.record.smoke).toBe(false);
    expect(t.ui.setDrives).not.toHaveBeenCalled();
  });
});

describe('demo tree outside the shell', () => {
  it('shows six rows under C:\\ with their sums and sets the page globals', async () => {
    const t = testPage({ inside: false });
    await t.page.startUp();
    expect(t.ui.hideWelcome).toHaveBeenCalled();
    const root = t.renderer.store.get(t.renderer.store.rootIdx);
    expect(root).toMatchObject({ name: 'C:\\', loaded: true, size: 141_000_000_000, files: 440_000, dirs: 800_000 });
    expect(root.children.map((row) => [row.n, row.d, row.s, row.idx])).toEqual([
      ['Windows', true, 25_000_000_000, undefined],
      ['Users', true, 80_000_000_000, undefined],
      ['Program Files', true, 15_000_000_000, undefined],
      ['pagefile.sys', false, 8_500_000_000, undefined],
      ['hiberfil.sys', false, 12_000_000_000, undefined],
      ['swapfile.sys', false, 500_000_000, undefined],
    ]);
    expect(globalThis.__rd).toBe(t.renderer);
    t.renderer.render();
    expect(t.renderer.items.length).toBe(6);
  });

  it('feeds events to the scan event handler', async () => {
    const t = testPage({ inside: false });
    await t.page.startUp();
    globalThis.__demoFeed([startEvent(1, 'D:\\'), { t: 'done', epoch: 1, bytes: 0, dirs: 0, files: 0, elapsed_ms: 1 }]);
    await settle();
    expect(t.record).toMatchObject({ curEpoch: 1, scanning: false, progressDone: true });
    expect(t.renderer.store.get(0).name).toBe('D:\\');
    expect(t.calls('list_children')).toEqual([]);
  });
});
