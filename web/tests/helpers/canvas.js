// A canvas stand-in for jsdom, which has no 2D context: every drawing call is
// recorded with the state it was made in (put pixels with a copy of them);
// text is 6 px per character.
const STATE_KEYS = ['fillStyle', 'strokeStyle', 'lineWidth', 'font', 'textBaseline'];

export function fakeContext() {
  const ops = [];
  const state = {
    fillStyle: '#000000',
    strokeStyle: '#000000',
    lineWidth: 1,
    font: '10px sans-serif',
    textBaseline: 'alphabetic',
  };
  const stack = [];
  const record =
    (op) =>
    (...args) =>
      ops.push({ op, args, ...state });
  const ctx = {
    ops,
    save: () => stack.push({ ...state }),
    restore: () => Object.assign(state, stack.pop()),
    measureText: (text) => ({ width: Array.from(text).length * 6 }),
    createImageData: (width, height) => ({ data: new Uint8ClampedArray(4 * width * height), width, height }),
    putImageData: (image, ...args) =>
      ops.push({ op: 'putImageData', args, pixels: image.data.slice(), width: image.width, ...state }),
    ...Object.fromEntries(
      ['setTransform', 'fillRect', 'strokeRect', 'fillText', 'drawImage', 'beginPath', 'rect', 'clip', 'stroke'].map(
        (op) => [op, record(op)],
      ),
    ),
  };
  for (const key of STATE_KEYS) {
    Object.defineProperty(ctx, key, {
      get: () => state[key],
      set: (value) => {
        state[key] = value;
      },
    });
  }
  return ctx;
}

// A canvas element inside a parent of the given client size; every canvas the
// page creates gets its own recording context.
export function fakeCanvas(width, height) {
  const parent = document.createElement('div');
  Object.defineProperty(parent, 'clientWidth', { value: width, configurable: true });
  Object.defineProperty(parent, 'clientHeight', { value: height, configurable: true });
  const canvas = document.createElement('canvas');
  parent.append(canvas);
  return canvas;
}

export function installFakeContexts() {
  const contexts = new WeakMap();
  HTMLCanvasElement.prototype.getContext = function getContext() {
    if (!contexts.has(this)) contexts.set(this, fakeContext());
    return contexts.get(this);
  };
}

// The colours of the pixels of the last putImageData on a recording context,
// as "rgb(r,g,b)" texts with their pixel counts.
export function paintedColors(ctx) {
  const put = ctx.ops.findLast((op) => op.op === 'putImageData');
  const counts = new Map();
  if (!put) return counts;
  const { pixels } = put;
  for (let at = 0; at < pixels.length; at += 4) {
    const color = `rgb(${pixels[at]},${pixels[at + 1]},${pixels[at + 2]})`;
    counts.set(color, (counts.get(color) ?? 0) + 1);
  }
  return counts;
}
