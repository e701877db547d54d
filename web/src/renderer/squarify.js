// Squarified treemap: entries of { key, value } into a rectangle; the result
// maps each placed key to its rectangle. Rows run along the free rectangle's
// longer side; an entry for which no room is left gets no rectangle.
const MIN_AREA = 0.5;

function worst(largest, smallest, sum, longSide) {
  if (sum <= 0) return Infinity;
  const side2 = longSide * longSide;
  return Math.max((largest * side2) / (sum * sum), (sum * sum) / (smallest * side2));
}

function placeRow(row, sum, free, result) {
  if (sum <= 0 || free.w <= 0 || free.h <= 0) return;
  if (free.w >= free.h) {
    const thickness = Math.min(sum / free.w, free.h);
    let x = free.x;
    for (const { key, area } of row) {
      const w = (area / sum) * free.w;
      result.set(key, { x, y: free.y, w, h: thickness });
      x += w;
    }
    free.y += thickness;
    free.h -= thickness;
  } else {
    const thickness = Math.min(sum / free.h, free.w);
    let y = free.y;
    for (const { key, area } of row) {
      const h = (area / sum) * free.h;
      result.set(key, { x: free.x, y, w: thickness, h });
      y += h;
    }
    free.x += thickness;
    free.w -= thickness;
  }
}

export function squarify(entries, rect) {
  const result = new Map();
  const total = entries.reduce((sum, entry) => sum + entry.value, 0);
  if (rect.w <= 0 || rect.h <= 0 || total <= 0) return result;
  const scale = (rect.w * rect.h) / total;
  const sorted = [...entries]
    .sort((a, b) => b.value - a.value)
    .map(({ key, value }) => ({ key, area: Math.max(value * scale, MIN_AREA) }));
  const free = { ...rect };
  let row = [];
  let sum = 0;
  for (const entry of sorted) {
    const longSide = Math.max(free.w, free.h);
    // Sorted largest first: the row's largest is its first, its smallest the newcomer.
    const withEntry = worst(row.length ? row[0].area : entry.area, entry.area, sum + entry.area, longSide);
    const without = row.length ? worst(row[0].area, row[row.length - 1].area, sum, longSide) : Infinity;
    if (withEntry <= without) {
      row.push(entry);
      sum += entry.area;
    } else {
      placeRow(row, sum, free, result);
      row = [entry];
      sum = entry.area;
    }
  }
  placeRow(row, sum, free, result);
  return result;
}
