// The canvas tooltip: markup for a frame ring or a tile, with every text that
// comes from listings, paths or rules escaped, and its placement.
import { formatBytes } from '../../kit/index.js';
import { tr, trIfKey } from '../i18n/pageI18n.js';
import { platformText } from '../i18n/platformTexts.js';
import { keptInCanvas } from './canvasPlacement.js';
import { sizeAndFiles } from './tileTexts.js';

// The tooltip starts this far past the pointer.
const OFFSET = 14;

const TEXT_ESCAPES = { '&': '&amp;', '<': '&lt;', '>': '&gt;' };
const ATTRIBUTE_ESCAPES = { ...TEXT_ESCAPES, '"': '&quot;' };

export function escapeText(text) {
  return String(text).replace(/[&<>]/g, (ch) => TEXT_ESCAPES[ch]);
}

export function escapeAttribute(text) {
  return String(text).replace(/[&<>"]/g, (ch) => ATTRIBUTE_ESCAPES[ch]);
}

const line = (markup) => `<div>${markup}</div>`;
const heading = (name) => line(`<b>${escapeText(name)}</b>`);

export function frameTipMarkup(frame) {
  return heading(frame.name) + line(formatBytes(frame.size)) + line(tr('tip.collapseBand'));
}

function shareOfRoot(size, rootSize) {
  return rootSize > 0 ? ((size / rootSize) * 100).toFixed(1) : '0';
}

function ruleLine(rule) {
  const icon = rule.state === 'red' ? '\u{1F6D1}' : '\u2705';
  const text = `${escapeText(trIfKey(rule.reason))} · ${escapeText(trIfKey(rule.action))}`;
  return line(`<span class="rule-${escapeAttribute(rule.state)}">${icon} ${text}</span>`);
}

function troubleLine(item) {
  if (item.denied) return `<div class="rule-red">${tr('tip.denied')}</div>`;
  if (item.timedOut) return `<div class="rule-red">${tr('tip.timedOut')}</div>`;
  return '';
}

// `rootSize` is the size of the scan root's node.
export function tileTipMarkup(item, rootSize) {
  let markup = heading(item.name) + line(escapeText(item.path)) + line(sizeAndFiles(item));
  if (!item.special) markup += line(tr('tip.pct', { p: shareOfRoot(item.size, rootSize) }));
  if (item.isDir && !item.agg) markup += line(tr('tip.expandHint'));
  if (!item.special) markup += line(platformText('tip.openHint'));
  markup += troubleLine(item);
  if (item.rule) markup += ruleLine(item.rule);
  return markup;
}

// Shows the markup beside the pointer (client coordinates), kept inside the
// canvas. Measured at the canvas's top left, where its width is not squeezed.
export function showTooltip(tooltip, markup, pointer, canvasBox) {
  if (tooltip.innerHTML !== markup) tooltip.innerHTML = markup;
  tooltip.style.left = '0px';
  tooltip.style.top = '0px';
  tooltip.style.display = 'block';
  const left = pointer.x - canvasBox.left + OFFSET;
  const top = pointer.y - canvasBox.top + OFFSET;
  tooltip.style.left = `${keptInCanvas(left, tooltip.offsetWidth, canvasBox.width)}px`;
  tooltip.style.top = `${keptInCanvas(top, tooltip.offsetHeight, canvasBox.height)}px`;
}

export function hideTooltip(tooltip) {
  tooltip.style.display = 'none';
}
