import { describe, expect, it } from 'vitest';
import { fillPixels, paintBoxes, parseColor } from '../../src/renderer/boxPixels.js';

const WIDTH = 6;
const HEIGHT = 4;
const WHOLE = { left: 0, top: 0, right: WIDTH, bottom: HEIGHT };

// The red channel of every pixel after painting one box of red 200 over
// black, rows top to bottom.
function redAfter(box, line, clip = WHOLE) {
  const image = { data: new Uint8ClampedArray(4 * WIDTH * HEIGHT), width: WIDTH, height: HEIGHT };
  fillPixels(image, [0, 0, 0], WHOLE);
  paintBoxes(image, box, [200, 0, 0], 1, line, 1, clip);
  const rows = [];
  for (let y = 0; y < HEIGHT; y += 1)
    rows.push(Array.from({ length: WIDTH }, (_, x) => image.data[4 * (y * WIDTH + x)]));
  return rows;
}

const NO_LINE = [0, 0, 0, 0];
const HALF_BLACK = [0, 0, 0, 0.5];

describe('box pixels', () => {
  it.each([
    [
      'a box on whole pixels',
      [1, 1, 3, 2],
      NO_LINE,
      WHOLE,
      [
        [0, 0, 0, 0, 0, 0],
        [0, 200, 200, 200, 0, 0],
        [0, 200, 200, 200, 0, 0],
        [0, 0, 0, 0, 0, 0],
      ],
    ],
    [
      'edges inside pixels, by the share covered',
      [0.5, 0.25, 2, 1],
      NO_LINE,
      WHOLE,
      [
        [75, 150, 75, 0, 0, 0],
        [25, 50, 25, 0, 0, 0],
        [0, 0, 0, 0, 0, 0],
        [0, 0, 0, 0, 0, 0],
      ],
    ],
    [
      'an outline inside the edge over the fill',
      [0, 0, 5, 4],
      HALF_BLACK,
      WHOLE,
      [
        [100, 100, 100, 100, 100, 0],
        [100, 200, 200, 200, 100, 0],
        [100, 200, 200, 200, 100, 0],
        [100, 100, 100, 100, 100, 0],
      ],
    ],
    [
      'an outline half a pixel in',
      [0.5, 0, 4, 4],
      HALF_BLACK,
      WHOLE,
      [
        [75, 100, 100, 100, 75, 0],
        [75, 150, 200, 150, 75, 0],
        [75, 150, 200, 150, 75, 0],
        [75, 100, 100, 100, 75, 0],
      ],
    ],
    [
      'a box narrower than its outline, covered whole',
      [1, 0, 1.5, 2],
      HALF_BLACK,
      WHOLE,
      [
        [0, 100, 75, 0, 0, 0],
        [0, 100, 75, 0, 0, 0],
        [0, 0, 0, 0, 0, 0],
        [0, 0, 0, 0, 0, 0],
      ],
    ],
    [
      'pixels outside the clip left alone',
      [0, 0, 6, 4],
      NO_LINE,
      { left: 2, top: 1, right: 4, bottom: 3 },
      [
        [0, 0, 0, 0, 0, 0],
        [0, 0, 200, 200, 0, 0],
        [0, 0, 200, 200, 0, 0],
        [0, 0, 0, 0, 0, 0],
      ],
    ],
    ['a box off the image', [-9, -9, 3, 3], NO_LINE, WHOLE, Array.from({ length: HEIGHT }, () => Array(WIDTH).fill(0))],
  ])('%s', (_, box, line, clip, rows) => {
    expect(redAfter(box, line, clip)).toEqual(rows);
  });

  it('paints boxes in order, each over what the ones before left', () => {
    const image = { data: new Uint8ClampedArray(4 * WIDTH * HEIGHT), width: WIDTH, height: HEIGHT };
    fillPixels(image, [10, 20, 30], WHOLE);
    paintBoxes(image, [0, 0, 4, 4, 1.5, 0, 2, 1], [200, 100, 50, 0, 0, 250], 2, NO_LINE, 1, WHOLE);
    expect(Array.from(image.data.slice(0, 4 * WIDTH))).toEqual([
      200, 100, 50, 255, 100, 50, 150, 255, 0, 0, 250, 255, 100, 50, 150, 255, 10, 20, 30, 255, 10, 20, 30, 255,
    ]);
  });

  it.each([
    ['#14181d', [20, 24, 29, 1]],
    ['rgb(49,112,190)', [49, 112, 190, 1]],
    ['rgba(0,0,0,0.45)', [0, 0, 0, 0.45]],
  ])('reads %s', (text, channels) => {
    expect(parseColor(text)).toEqual(channels);
  });
});
