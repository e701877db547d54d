// Frames and tiles painted straight into canvas pixels: each an axis-aligned
// box filled with an opaque colour and outlined inside its edge by a band of
// the line colour, blended over what the pixels hold by the share of each
// pixel the box or the band covers. This is the picture a 2D context draws
// for fillRect and a strokeRect half a line inside the edge, at a fraction
// of the cost of one call each for many small tiles.

// Channels of "#rrggbb", "rgb(r,g,b)" or "rgba(r,g,b,a)" as [r, g, b, alpha 0..1].
export function parseColor(text) {
  if (text.startsWith('#')) return [1, 3, 5].map((at) => parseInt(text.slice(at, at + 2), 16)).concat(1);
  const parts = text
    .slice(text.indexOf('(') + 1, text.indexOf(')'))
    .split(',')
    .map(Number);
  return [parts[0], parts[1], parts[2], parts.length > 3 ? parts[3] : 1];
}

const packBytes = new Uint8Array(4);
const packWord = new Uint32Array(packBytes.buffer);

// An opaque pixel as one 32-bit word in the platform's byte order.
function packOpaque(r, g, b) {
  packBytes[0] = r;
  packBytes[1] = g;
  packBytes[2] = b;
  packBytes[3] = 255;
  return packWord[0];
}

// The length of [start, end) inside pixel [at, at + 1).
function overlap(at, start, end) {
  return Math.max(0, Math.min(at + 1, end) - Math.max(at, start));
}

// Fills the pixels of `clip` ({ left, top, right, bottom }) with an opaque colour.
export function fillPixels(image, [r, g, b], clip) {
  const words = wordsOf(image);
  const solid = packOpaque(r, g, b);
  for (let y = clip.top; y < clip.bottom; y += 1) {
    words.fill(solid, y * image.width + clip.left, y * image.width + clip.right);
  }
}

function wordsOf({ data, width, height }) {
  return new Uint32Array(data.buffer, data.byteOffset, width * height);
}

// Paints `count` boxes into the pixels of `clip` ({ left, top, right, bottom })
// of `image` ({ data, width, height }, RGBA bytes of opaque pixels), in order.
// Box i is at boxes[4i..4i+3] (x, y, w, h in the image's pixels) with its
// fill [r, g, b] at fills[3i..3i+2]; `line` is the outline colour
// [r, g, b, alpha] and `lineWidth` its width in pixels.
export function paintBoxes(image, boxes, fills, count, line, lineWidth, clip) {
  const { data, width } = image;
  const words = wordsOf(image);
  const [lr, lg, lb, la] = line;
  for (let t = 0; t < count; t += 1) {
    const x0 = boxes[4 * t];
    const y0 = boxes[4 * t + 1];
    const x1 = x0 + boxes[4 * t + 2];
    const y1 = y0 + boxes[4 * t + 3];
    const left = Math.max(clip.left, Math.floor(x0));
    const right = Math.min(clip.right, Math.ceil(x1));
    const top = Math.max(clip.top, Math.floor(y0));
    const bottom = Math.min(clip.bottom, Math.ceil(y1));
    if (left >= right || top >= bottom) continue;
    // The box inside the outline; empty when the outline covers the box.
    let ix0 = x0 + lineWidth;
    let ix1 = x1 - lineWidth;
    let iy0 = y0 + lineWidth;
    let iy1 = y1 - lineWidth;
    if (ix1 <= ix0 || iy1 <= iy0) {
      ix0 = ix1 = x0;
      iy0 = iy1 = y0;
    }
    const fr = fills[3 * t];
    const fg = fills[3 * t + 1];
    const fb = fills[3 * t + 2];
    const solid = packOpaque(fr, fg, fb);
    // Whole pixels inside the outline take the fill as it is.
    const solidLeft = Math.max(left, Math.ceil(ix0));
    const solidRight = Math.min(right, Math.floor(ix1));
    for (let y = top; y < bottom; y += 1) {
      const fy = overlap(y, y0, y1);
      const fyInner = overlap(y, iy0, iy1);
      const row = y * width;
      const solidRow = fyInner === 1 && solidLeft < solidRight;
      for (let x = left; x < right; x += 1) {
        if (solidRow && x === solidLeft) {
          words.fill(solid, row + solidLeft, row + solidRight);
          x = solidRight - 1;
          continue;
        }
        const cover = overlap(x, x0, x1) * fy;
        const band = (cover - overlap(x, ix0, ix1) * fyInner) * la;
        const at = 4 * (row + x);
        const r = data[at] + (fr - data[at]) * cover;
        const g = data[at + 1] + (fg - data[at + 1]) * cover;
        const b = data[at + 2] + (fb - data[at + 2]) * cover;
        data[at] = r + (lr - r) * band;
        data[at + 1] = g + (lg - g) * band;
        data[at + 2] = b + (lb - b) * band;
      }
    }
  }
}
