const UNITS = ['KB', 'MB', 'GB', 'TB', 'PB'];

// Byte count as display text: "512 B", "1.5 KB", "100 KB", ... up to PB.
export function formatBytes(n) {
  if (n < 1024) return `${n} B`;
  let value = n / 1024;
  let unit = 0;
  while (value >= 1024 && unit < UNITS.length - 1) {
    value /= 1024;
    unit += 1;
  }
  const digits = value < 100 ? (Math.round(value * 10) / 10).toFixed(1) : String(Math.round(value));
  return `${digits} ${UNITS[unit]}`;
}
