// Treemap colours per theme and the colour of each tile and frame.
export const PALETTES = {
  dark: {
    background: '#14181d',
    tileLine: 'rgba(0,0,0,0.45)',
    frameLine: 'rgba(255,255,255,0.14)',
    frameLabel: 'rgba(255,255,255,0.65)',
    ruleGreen: '#3d7a3f',
    ruleRed: '#7a3f42',
    denied: '#3a2f33',
    aggregate: '#3a4149',
    free: '#7d8aa0',
    unscanned: '#545d6b',
  },
  light: {
    background: '#f2f4f7',
    tileLine: 'rgba(0,0,0,0.18)',
    frameLine: 'rgba(0,0,0,0.15)',
    frameLabel: 'rgba(20,40,70,0.75)',
    ruleGreen: '#3f8f47',
    ruleRed: '#b05558',
    denied: '#e8d8db',
    aggregate: '#c6cdd6',
    free: '#a9b6c8',
    unscanned: '#8b96a4',
  },
};

export const HIGHLIGHT_LINE = '#ffd700';
export const LABEL_COLOR = '#ffffff';
export const SIZE_LABEL_COLOR = 'rgba(255,255,255,0.75)';

export function paletteOf(theme) {
  return theme === 'light' ? PALETTES.light : PALETTES.dark;
}

const rgbTexts = new Map();

// CSS text of channels, built once per colour.
function rgbText([r, g, b]) {
  const key = (r << 16) | (g << 8) | b;
  let text = rgbTexts.get(key);
  if (text === undefined) {
    text = `rgb(${r},${g},${b})`;
    rgbTexts.set(key, text);
  }
  return text;
}

function hexChannels(hex) {
  return [1, 3, 5].map((at) => parseInt(hex.slice(at, at + 2), 16));
}

// base + step × fraction, channel by channel, rounded halves up.
function shade(base, step, fraction) {
  return base.map((channel, i) => Math.round(channel + step[i] * fraction));
}

export function folderChannels(depth) {
  return shade([46, 109, 180], [18, 18, 60], Math.min(depth, 5) / 6);
}

// The grey level of a file tile: lighter (dark theme) or darker (light
// theme) the larger the file.
function fileGrey(size, theme) {
  const a = Math.min(Math.log10(size + 1) / 12, 1);
  return theme === 'light' ? Math.round(215 - 85 * a) : Math.round(140 + 75 * a);
}

export function fileChannels(size, theme) {
  const g = fileGrey(size, theme);
  return theme === 'light' ? [g, g, Math.max(g - 8, 40)] : [g, g, Math.min(g + 8, 235)];
}

const fileColors = { light: [], dark: [] };

// CSS text of a plain file tile's colour, kept per theme and grey level.
function fileColor(size, theme) {
  const colors = theme === 'light' ? fileColors.light : fileColors.dark;
  const g = fileGrey(size, theme);
  colors[g] ??= rgbText(fileChannels(size, theme));
  return colors[g];
}

export function frameChannels(depth, theme) {
  const fraction = Math.min(depth, 6) / 9;
  return theme === 'light'
    ? shade([208, 221, 236], [-22, -22, -40], fraction)
    : shade([30, 66, 102], [16, 16, 40], fraction);
}

// Mixes each channel towards the rule colour of the state.
export function tintChannels(base, state, palette) {
  const green = state === 'green';
  const target = hexChannels(green ? palette.ruleGreen : palette.ruleRed);
  const fraction = green ? 0.55 : 0.5;
  return base.map((channel, i) => Math.round(channel + (target[i] - channel) * fraction));
}

function baseChannels(item, depth, theme, palette) {
  if (item.agg) return hexChannels(palette.aggregate);
  if (item.special === 'free') return hexChannels(palette.free);
  if (item.special === 'unscanned') return hexChannels(palette.unscanned);
  return item.isDir ? folderChannels(depth) : fileChannels(item.size, theme);
}

// Fill colour of a laid-out tile as CSS text.
export function tileColor(item, depth, theme) {
  const palette = paletteOf(theme);
  if (item.denied || item.timedOut) return palette.denied;
  if (!item.isDir && !item.rule && !item.agg && !item.special) return fileColor(item.size, theme);
  const base = baseChannels(item, depth, theme, palette);
  return rgbText(item.rule && !item.agg ? tintChannels(base, item.rule.state, palette) : base);
}

export function frameColor(depth, theme) {
  return rgbText(frameChannels(depth, theme));
}
