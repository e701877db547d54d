// The main page's logic over a recording command stand-in, a clock the test
// moves, recorded view setters and a renderer on a recording canvas.
import { vi } from 'vitest';
import { createMainPage } from '../../src/app/mainPage.js';
import { rendererWith } from './treemap.js';

export { deferred, flushPromises as settle } from './updater.js';

// Commands answer from `answers`: a value, or a function of the arguments
// (which may throw to refuse the call or return a promise the test settles).
export function testPage({ answers = {}, inside = true, lang = 'en', withRenderer = true } = {}) {
  const clock = { now: 100_000 };
  const invoke = vi.fn(async (command, args) => {
    const answer = answers[command];
    return typeof answer === 'function' ? answer(args) : (answer ?? null);
  });
  const page = createMainPage({
    invoke,
    inside,
    now: () => clock.now,
    notify: vi.fn(),
    translate: (key, params) => ({ key, params }),
    langCode: () => lang,
  });
  const { ui } = page.ctx;
  for (const setter of ['hideWelcome', 'setAddress', 'setDrives']) vi.spyOn(ui, setter);
  vi.spyOn(page.ctx, 'rerender');
  const renderer = withRenderer ? rendererWith([]) : null;
  page.setRenderer(renderer);
  const calls = (command) => invoke.mock.calls.filter(([name]) => name === command).map(([, args]) => args);
  return {
    page,
    ctx: page.ctx,
    record: page.record,
    ops: page.ops,
    renderer,
    invoke,
    ui,
    clock,
    answers,
    calls,
    logLines: () => calls('debug_log').map((args) => args.msg),
  };
}

export const startEvent = (epoch, path) => ({ t: 'start', epoch, path });

export const progressEvent = (epoch, figures = {}) => ({
  t: 'progress',
  cur: '',
  bytes: 0,
  files: 0,
  dirs: 0,
  epoch,
  done_dirs: 0,
  total_dirs: 0,
  ...figures,
});

export const doneEvent = (epoch, t = 'done') => ({ t, bytes: 10, dirs: 2, elapsed_ms: 5, epoch, files: 3 });
