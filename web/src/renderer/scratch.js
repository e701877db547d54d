// Typed arrays kept from one use to the next: making large ones anew for
// every layout costs more than the layout's own work.
export class Scratch {
  constructor() {
    this.arrays = new Map();
  }

  // The first `length` entries of the array kept under `name` (of `Type`),
  // grown when too short; they hold what the last use left there.
  get(name, Type, length) {
    let array = this.arrays.get(name);
    if (array === undefined || array.length < length) {
      array = new Type(Math.max(length, 2 * (array?.length ?? 0)));
      this.arrays.set(name, array);
    }
    return array.subarray(0, length);
  }
}
