import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { WindowHeader } from '../../src/view/WindowHeader.jsx';
import { WINDOW_RESIZED_EVENT } from '../../src/shell/shell.js';
import { installPageApi, removePageApi } from '../helpers/pageApi.js';
import { click, render } from '../helpers/render.jsx';
import { deferred, flushPromises } from '../helpers/updater.js';

const views = [];
const show = (element) => {
  const view = render(element);
  views.push(view);
  return view;
};
const buttonTitles = (container) => [...container.querySelectorAll('button')].map((button) => button.title);
const rootMaximized = () => document.documentElement.classList.contains('maximized');

async function settle() {
  await act(flushPromises);
}

beforeEach(() => {
  document.documentElement.classList.remove('maximized');
});

afterEach(() => {
  while (views.length) views.pop().unmount();
  removePageApi();
});

describe('WindowHeader', () => {
  it.each([
    ['zh-CN', ['最小化', '最大化', '关闭']],
    ['de', ['Minimieren', 'Maximieren', 'Schließen']],
    ['en', ['Minimize', 'Maximize', 'Close']],
  ])('with the tag %s shows the kit texts %j', (lang, titles) => {
    const { container } = show(<WindowHeader title="Vorntide" lang={lang} onClose={() => {}} />);
    expect(buttonTitles(container)).toEqual(titles);
    expect(container.querySelector('.vyk-winheader-brand').textContent).toBe('Vorntide');
  });

  it('minimises then calls onMinimize, toggles maximise and leaves closing to onClose', async () => {
    const api = installPageApi();
    const order = [];
    api.window.minimize.mockImplementation(async () => order.push('minimize'));
    const onMinimize = vi.fn(() => order.push('onMinimize'));
    const onClose = vi.fn();
    const { container } = show(<WindowHeader title="t" lang="en" onMinimize={onMinimize} onClose={onClose} />);
    await settle();
    container.querySelectorAll('button').forEach(click);
    await settle();
    expect(order).toEqual(['minimize', 'onMinimize']);
    expect(api.window.toggleMaximize).toHaveBeenCalledTimes(1);
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('follows the window: asked after mount and again on every resize', async () => {
    const api = installPageApi();
    api.window.isMaximized.mockResolvedValueOnce(true).mockResolvedValueOnce(false);
    const { container } = show(<WindowHeader title="t" lang="en" onClose={() => {}} />);
    await settle();
    expect(buttonTitles(container)[1]).toBe('Restore');
    expect(rootMaximized()).toBe(true);
    act(() => api.emit(WINDOW_RESIZED_EVENT, {}));
    await settle();
    expect(buttonTitles(container)[1]).toBe('Maximize');
    expect(rootMaximized()).toBe(false);
    expect(api.window.isMaximized).toHaveBeenCalledTimes(2);
  });

  it('leaves the root class to the window when a second title bar comes and goes', async () => {
    const api = installPageApi();
    api.window.isMaximized.mockResolvedValue(true);
    show(<WindowHeader title="main" lang="en" onClose={() => {}} />);
    await settle();
    const answer = deferred();
    api.window.isMaximized.mockReturnValueOnce(answer.promise);
    show(<WindowHeader title="settings" lang="en" onClose={() => {}} />);
    expect(rootMaximized()).toBe(true);
    answer.resolve(true);
    await settle();
    views.pop().unmount();
    expect(rootMaximized()).toBe(true);
    expect(api.listenerCount(WINDOW_RESIZED_EVENT)).toBe(1);
  });

  it('drops an answer and ends a subscription that arrive after unmount', async () => {
    const api = installPageApi();
    const answer = deferred();
    const subscribed = deferred();
    const unlisten = vi.fn();
    api.window.isMaximized.mockReturnValue(answer.promise);
    api.event.listen.mockReturnValue(subscribed.promise);
    show(<WindowHeader title="t" lang="en" onClose={() => {}} />);
    views.pop().unmount();
    answer.resolve(true);
    subscribed.resolve(unlisten);
    await flushPromises();
    expect(rootMaximized()).toBe(false);
    expect(unlisten).toHaveBeenCalledTimes(1);
  });

  it('shows the maximise glyph when the window queries fail or outside the program', async () => {
    const api = installPageApi();
    api.window.isMaximized.mockRejectedValue('refused');
    api.event.listen.mockRejectedValue('refused');
    const inside = show(<WindowHeader title="t" lang="en" onClose={() => {}} />);
    removePageApi();
    const outside = show(<WindowHeader title="t" lang="en" onClose={() => {}} />);
    await settle();
    outside.container.querySelectorAll('button').forEach(click);
    expect([inside, outside].map((view) => buttonTitles(view.container)[1])).toEqual(['Maximize', 'Maximize']);
    expect(rootMaximized()).toBe(false);
  });
});
