// Placement of the boxes shown over the canvas (tooltip, context menu).
const EDGE_GAP = 4;

// Where a box starts along one axis: at `wanted`, moved back as far as its
// size needs to stay `EDGE_GAP` inside the canvas, but never before the
// canvas's own edge.
export function keptInCanvas(wanted, size, extent) {
  return Math.max(0, Math.min(wanted, extent - size - EDGE_GAP));
}
