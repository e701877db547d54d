import { describe, expect, it } from 'vitest';
import { formatBytes } from '../../kit/index.js';

const KB = 1024;
const PB = KB ** 5;

describe('formatBytes', () => {
  it.each([
    [0, '0 B'],
    [1023, '1023 B'],
    [1023.5, '1023.5 B'],
    [-1, '-1 B'],
    [1024, '1.0 KB'],
    [1536, '1.5 KB'],
    [1075, '1.0 KB'],
    [1126.4, '1.1 KB'],
    [99.96 * KB, '100.0 KB'],
    [102400, '100 KB'],
    [102912, '101 KB'],
    [1048575, '1024 KB'],
    [KB ** 2, '1.0 MB'],
    [1073741824, '1.0 GB'],
    [1.25 * KB ** 4, '1.3 TB'],
    [150.5 * KB ** 3, '151 GB'],
    [PB, '1.0 PB'],
    [1024 * PB, '1024 PB'],
    [5000 * PB, '5000 PB'],
  ])('%s gives %s', (bytes, text) => {
    expect(formatBytes(bytes)).toBe(text);
  });
});
