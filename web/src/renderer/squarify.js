// Squarified treemap: entries of { key, value } into a rectangle; the result
// maps each placed key to its rectangle. Rows run along the free rectangle's
// longer side; an entry for which no room is left gets no rectangle.
const MIN_AREA = 0.5;

function worst(largest, smallest, sum, longSide) {
  if (sum <= 0) return Infinity;
  const side2 = longSide * longSide;
  return Math.max((largest * side2) / (sum * sum), (sum * sum) / (smallest * side2));
}

// Free rectangle fields, kept in a Float64Array.
const X = 0;
const Y = 1;
const W = 2;
const H = 3;

// Places areas[start..end) as one strip along the free rectangle's longer
// side, writing x, y, w, h of position i to out[4i..4i+3].
function placeRow(areas, start, end, sum, free, out) {
  if (sum <= 0 || free[W] <= 0 || free[H] <= 0) return false;
  if (free[W] >= free[H]) {
    const thickness = Math.min(sum / free[W], free[H]);
    let x = free[X];
    for (let i = start; i < end; i += 1) {
      const w = (areas[i] / sum) * free[W];
      out[4 * i] = x;
      out[4 * i + 1] = free[Y];
      out[4 * i + 2] = w;
      out[4 * i + 3] = thickness;
      x += w;
    }
    free[Y] += thickness;
    free[H] -= thickness;
  } else {
    const thickness = Math.min(sum / free[H], free[W]);
    let y = free[Y];
    for (let i = start; i < end; i += 1) {
      const h = (areas[i] / sum) * free[H];
      out[4 * i] = free[X];
      out[4 * i + 1] = y;
      out[4 * i + 2] = thickness;
      out[4 * i + 3] = h;
      y += h;
    }
    free[X] += thickness;
    free[W] -= thickness;
  }
  return true;
}

// The area of each of `count` values, largest first, in a w × h rectangle
// shared in proportion to `total`, written into `areas`; the floor keeps
// every area at 0.5 px².
export function areasOf(sortedValues, count, total, w, h, areas = new Float64Array(count)) {
  const scale = (w * h) / total;
  for (let i = 0; i < count; i += 1) areas[i] = Math.max(sortedValues[i] * scale, MIN_AREA);
  return areas;
}

// Lays out areas sorted largest first into rect; writes the rectangle of
// position i to out[4i..4i+3] and returns how many leading positions got
// one (once the free rectangle is used up, nothing after it is placed).
export function squarifyAreas(areas, count, rect, out) {
  const free = Float64Array.of(rect.x, rect.y, rect.w, rect.h);
  let placed = 0;
  let rowStart = 0;
  let sum = 0;
  for (let i = 0; i < count; i += 1) {
    const area = areas[i];
    const longSide = Math.max(free[W], free[H]);
    // Largest first: the row's largest is its first, its smallest the newcomer.
    const withEntry = worst(i > rowStart ? areas[rowStart] : area, area, sum + area, longSide);
    const without = i > rowStart ? worst(areas[rowStart], areas[i - 1], sum, longSide) : Infinity;
    if (withEntry <= without) {
      sum += area;
    } else {
      if (placeRow(areas, rowStart, i, sum, free, out)) placed = i;
      rowStart = i;
      sum = area;
    }
  }
  if (placeRow(areas, rowStart, count, sum, free, out)) placed = count;
  return placed;
}

// Positions of the values ordered by value, largest first; equal values keep
// their order.
export function orderBySize(values) {
  const order = Array.from(values.keys());
  return order.sort((a, b) => values[b] - values[a]);
}

export function squarify(entries, rect) {
  const result = new Map();
  const total = entries.reduce((sum, entry) => sum + entry.value, 0);
  if (rect.w <= 0 || rect.h <= 0 || total <= 0) return result;
  const order = orderBySize(entries.map((entry) => entry.value));
  const areas = areasOf(
    order.map((at) => entries[at].value),
    order.length,
    total,
    rect.w,
    rect.h,
  );
  const out = new Float64Array(4 * order.length);
  const placed = squarifyAreas(areas, order.length, rect, out);
  for (let i = 0; i < placed; i += 1) {
    result.set(entries[order[i]].key, { x: out[4 * i], y: out[4 * i + 1], w: out[4 * i + 2], h: out[4 * i + 3] });
  }
  return result;
}
