// The tiles of a layout as columns of numbers: rectangle, depth, colour and
// the source of tile k's item at index k. Tile objects ({ item, rect, depth,
// color }) and their items are built only for the tiles asked for.
const FIRST_CAPACITY = 1024;

const COLUMNS = ['x', 'y', 'w', 'h', 'depth', 'colorAt', 'sourceAt', 'rowAt'];

function grown(array, capacity) {
  const larger = new array.constructor(capacity);
  larger.set(array);
  return larger;
}

function isAt(rect, other) {
  return rect.x === other.x && rect.y === other.y && rect.w === other.w && rect.h === other.h;
}

export class TileSet {
  constructor(capacity = FIRST_CAPACITY) {
    this.x = new Float64Array(capacity);
    this.y = new Float64Array(capacity);
    this.w = new Float64Array(capacity);
    this.h = new Float64Array(capacity);
    this.depth = new Int32Array(capacity);
    // Places in `colors` and `sources`, and the row in its folder's rows.
    this.colorAt = new Int32Array(capacity);
    this.sourceAt = new Int32Array(capacity);
    this.rowAt = new Int32Array(capacity);
    this.clear();
  }

  // An empty set for `capacity` tiles: `spare` emptied when it has room (its
  // tiles are gone then), else a new one.
  static reusing(spare, capacity) {
    if (!spare || spare.x.length < capacity) return new TileSet(Math.max(capacity, FIRST_CAPACITY));
    spare.clear();
    return spare;
  }

  clear() {
    this.count = 0;
    this.colors = [];
    this.colorPlaces = new Map();
    // A folder's item cache (its tiles' rowAt ≥ 0) or an item (rowAt < 0).
    this.sources = [];
    this.made = new Map();
    this.list = null;
  }

  // Tiles given as objects, each answered as it is.
  static of(tiles) {
    const set = new TileSet(Math.max(tiles.length, 1));
    for (const tile of tiles) {
      const { x, y, w, h } = tile.rect;
      const k = set.add(x, y, w, h, tile.depth, tile.color, set.addSource(tile.item), -1);
      set.made.set(k, tile);
    }
    return set;
  }

  // The place of a new source of items (see `sources`).
  addSource(source) {
    return this.sources.push(source) - 1;
  }

  colorPlace(color) {
    let at = this.colorPlaces.get(color);
    if (at === undefined) {
      at = this.colors.push(color) - 1;
      this.colorPlaces.set(color, at);
    }
    return at;
  }

  // Appends a tile whose item is row `rowAt` of source `sourceAt`, or that
  // source itself when rowAt < 0; returns its index.
  add(x, y, w, h, depth, color, sourceAt, rowAt) {
    const k = this.count;
    if (k === this.x.length) this.grow(2 * k);
    this.x[k] = x;
    this.y[k] = y;
    this.w[k] = w;
    this.h[k] = h;
    this.depth[k] = depth;
    this.colorAt[k] = this.colorPlace(color);
    this.sourceAt[k] = sourceAt;
    this.rowAt[k] = rowAt;
    this.count = k + 1;
    return k;
  }

  grow(capacity) {
    for (const column of COLUMNS) this[column] = grown(this[column], capacity);
  }

  color(k) {
    return this.colors[this.colorAt[k]];
  }

  // The rectangle of tile k, written into `rect` when given.
  rectOf(k, rect = {}) {
    rect.x = this.x[k];
    rect.y = this.y[k];
    rect.w = this.w[k];
    rect.h = this.h[k];
    return rect;
  }

  // Left and top edges inside, right and bottom outside.
  contains(k, x, y) {
    return x >= this.x[k] && x < this.x[k] + this.w[k] && y >= this.y[k] && y < this.y[k] + this.h[k];
  }

  item(k) {
    const source = this.sources[this.sourceAt[k]];
    return this.rowAt[k] < 0 ? source : source.itemOf(this.rowAt[k]);
  }

  // True when tile k's item has the id, told without building the item.
  hasId(k, id) {
    const source = this.sources[this.sourceAt[k]];
    return this.rowAt[k] < 0 ? source.id === id : source.isIdOf(this.rowAt[k], id);
  }

  // Tile k as an object: the one of its row's last layout when it is the
  // same, else a new one.
  tile(k) {
    let tile = this.made.get(k);
    if (tile) return tile;
    const item = this.item(k);
    const rect = this.rectOf(k);
    const depth = this.depth[k];
    const color = this.color(k);
    const cache = this.rowAt[k] < 0 ? null : this.sources[this.sourceAt[k]];
    const previous = cache?.tiles.get(this.rowAt[k]);
    const same = previous?.item === item && previous.depth === depth && previous.color === color;
    tile = same && isAt(previous.rect, rect) ? previous : { item, rect, depth, color };
    cache?.tiles.set(this.rowAt[k], tile);
    this.made.set(k, tile);
    return tile;
  }

  // Every tile as an object, in layout order.
  all() {
    if (this.list === null) {
      this.list = [];
      for (let k = 0; k < this.count; k += 1) this.list.push(this.tile(k));
    }
    return this.list;
  }
}
