import { describe, expect, it } from 'vitest';
import { squarify } from '../../src/renderer/squarify.js';

const RECT = { x: 10, y: 20, w: 300, h: 200 };

function entriesOf(values) {
  return values.map((value, key) => ({ key, value }));
}

function overlaps(a, b) {
  const EPS = 1e-9;
  return a.x + EPS < b.x + b.w && b.x + EPS < a.x + a.w && a.y + EPS < b.y + b.h && b.y + EPS < a.y + a.h;
}

describe('squarify', () => {
  const values = [500, 300, 300, 120, 80, 80, 40, 13, 9, 5, 2, 1];
  const total = values.reduce((a, b) => a + b, 0);
  const result = squarify(entriesOf(values), RECT);

  it('gives every entry an area proportional to its value', () => {
    expect(result.size).toBe(values.length);
    const scale = (RECT.w * RECT.h) / total;
    values.forEach((value, key) => {
      const { w, h } = result.get(key);
      expect(w * h).toBeCloseTo(value * scale, 6);
    });
  });

  it('tiles the rectangle without overlaps or spill', () => {
    const rects = [...result.values()];
    for (const [i, a] of rects.entries()) {
      expect(a.x).toBeGreaterThanOrEqual(RECT.x - 1e-9);
      expect(a.y).toBeGreaterThanOrEqual(RECT.y - 1e-9);
      expect(a.x + a.w).toBeLessThanOrEqual(RECT.x + RECT.w + 1e-9);
      expect(a.y + a.h).toBeLessThanOrEqual(RECT.y + RECT.h + 1e-9);
      for (const b of rects.slice(i + 1)) expect(overlaps(a, b)).toBe(false);
    }
  });

  it('lays rows along the longer side', () => {
    const pair = squarify(entriesOf([1, 1]), { x: 0, y: 0, w: 200, h: 100 });
    expect(pair.get(0)).toEqual({ x: 0, y: 0, w: 100, h: 100 });
    expect(pair.get(1)).toEqual({ x: 100, y: 0, w: 100, h: 100 });
    const tall = squarify(entriesOf([3, 1]), { x: 0, y: 0, w: 100, h: 400 });
    expect(tall.get(0)).toEqual({ x: 0, y: 0, w: 100, h: 300 });
    expect(tall.get(1)).toEqual({ x: 0, y: 300, w: 100, h: 100 });
  });

  it('orders by value, largest first, keeping the order of equal values', () => {
    const placed = squarify(entriesOf([1, 5, 1]), { x: 0, y: 0, w: 70, h: 10 });
    expect(placed.get(1).x).toBe(0);
    expect(placed.get(0).x).toBeLessThan(placed.get(2).x);
  });

  it.each([
    ['no width', [1], { x: 0, y: 0, w: 0, h: 10 }],
    ['negative height', [1], { x: 0, y: 0, w: 10, h: -1 }],
    ['nothing to share', [0, 0], { x: 0, y: 0, w: 10, h: 10 }],
    ['no entries', [], { x: 0, y: 0, w: 10, h: 10 }],
  ])('places nothing with %s', (_, entryValues, rect) => {
    expect(squarify(entriesOf(entryValues), rect).size).toBe(0);
  });

  it('leaves the entries without room unplaced when the area floor overflows', () => {
    const crowd = [1e12, ...Array(400).fill(1)];
    const placed = squarify(entriesOf(crowd), { x: 0, y: 0, w: 10, h: 10 });
    expect(placed.has(0)).toBe(true);
    expect(placed.size).toBeLessThan(crowd.length);
    for (const rect of placed.values()) expect(rect.y + rect.h).toBeLessThanOrEqual(10 + 1e-9);
  });
});
