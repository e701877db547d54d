import { describe, expect, it } from 'vitest';
import {
  PALETTES,
  fileChannels,
  folderChannels,
  frameChannels,
  tileColor,
  tintChannels,
} from '../../src/renderer/colors.js';

describe('treemap colours', () => {
  it.each([
    [1, [49, 112, 190]],
    [2, [52, 115, 200]],
    [3, [55, 118, 210]],
    [4, [58, 121, 220]],
    [5, [61, 124, 230]],
    [9, [61, 124, 230]],
  ])('folder tile at depth %s', (depth, channels) => {
    expect(folderChannels(depth)).toEqual(channels);
  });

  it.each([
    [0, 'dark', [140, 140, 148]],
    [0, 'light', [215, 215, 207]],
    [1e6, 'dark', [178, 178, 186]],
    [1e6, 'light', [172, 172, 164]],
    [1e12, 'dark', [215, 215, 223]],
    [1e15, 'light', [130, 130, 122]],
  ])('file tile of %s bytes, %s', (size, theme, channels) => {
    expect(fileChannels(size, theme)).toEqual(channels);
  });

  it.each([
    [0, 'dark', [30, 66, 102]],
    [0, 'light', [208, 221, 236]],
    [6, 'dark', [41, 77, 129]],
    [8, 'light', [193, 206, 209]],
  ])('frame at depth %s, %s', (depth, theme, channels) => {
    expect(frameChannels(depth, theme)).toEqual(channels);
  });

  it('tints towards green for "green" and towards red for any other state', () => {
    const base = [100, 100, 100];
    expect(tintChannels(base, 'green', PALETTES.dark)).toEqual([79, 112, 80]); // 0x3d7a3f, f 0.55
    expect(tintChannels(base, 'red', PALETTES.dark)).toEqual([111, 82, 83]); // 0x7a3f42, f 0.5
    expect(tintChannels(base, 'Purple', PALETTES.light)).toEqual(tintChannels(base, 'red', PALETTES.light));
  });

  it.each([
    ['denied beats a rule', { isDir: true, denied: true, rule: { state: 'green' } }, 'dark', '#3a2f33'],
    ['timed out', { isDir: true, timedOut: true }, 'light', '#e8d8db'],
    ['aggregate never tinted', { agg: true, rule: { state: 'red' } }, 'dark', 'rgb(58,65,73)'],
    ['free space', { special: 'free' }, 'light', 'rgb(169,182,200)'],
    ['unscanned', { special: 'unscanned' }, 'dark', 'rgb(84,93,107)'],
    ['green folder', { isDir: true, rule: { state: 'green' } }, 'dark', 'rgb(56,118,120)'],
    ['plain file', { isDir: false, size: 0 }, 'light', 'rgb(215,215,207)'],
  ])('%s', (_, item, theme, color) => {
    expect(tileColor(item, 1, theme)).toBe(color);
  });
});
