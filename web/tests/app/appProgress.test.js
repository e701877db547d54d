import { describe, expect, it } from 'vitest';
import { resetProgress, shownProgress, takeProgress } from '../../src/app/progress.js';
import { createScanRecord } from '../../src/app/scanRecord.js';

const GB = 1_000_000_000;

describe('shown progress', () => {
  it.each([
    ['nothing measured at the start', { elapsedMs: 0 }, 0],
    ['half the ramp after 15 s', { elapsedMs: 15_000 }, 10],
    ['the ramp ends at 20 % after 30 s', { elapsedMs: 30_000 }, 20],
    ['and stays there by time alone', { elapsedMs: 600_000 }, 20],
    [
      'the lesser share above the ramp',
      { elapsedMs: 60_000, bytes: 50 * GB, driveUsedBytes: 100 * GB, doneDirs: 30, totalDirs: 100 },
      30,
    ],
    [
      'the lesser share is the bytes share',
      { elapsedMs: 0, bytes: 42 * GB, driveUsedBytes: 100 * GB, doneDirs: 90, totalDirs: 100 },
      42,
    ],
    [
      'no drive: the bytes share is 0, only time counts',
      { elapsedMs: 60_000, bytes: 5 * GB, driveUsedBytes: 0, doneDirs: 100, totalDirs: 100 },
      20,
    ],
    [
      'no folders queued: the folder share is 0',
      { elapsedMs: 6_000, bytes: 90 * GB, driveUsedBytes: 100 * GB, doneDirs: 0, totalDirs: 0 },
      4,
    ],
    ['never below the highest shown', { elapsedMs: 0, lastShownPct: 45 }, 45],
    [
      'shares beyond the whole (sparse files) stop at 99 while running',
      { elapsedMs: 0, bytes: 300, driveUsedBytes: 100, doneDirs: 5, totalDirs: 2 },
      99,
    ],
    [
      'a few folders left do not round up to 100',
      { elapsedMs: 0, bytes: 100, driveUsedBytes: 100, doneDirs: 1999, totalDirs: 2000 },
      99,
    ],
    [
      'every folder done and every byte seen is still 99 until the end',
      { elapsedMs: 90_000, bytes: 100, driveUsedBytes: 100, doneDirs: 7, totalDirs: 7 },
      99,
    ],
    ['rounded to whole percents', { elapsedMs: 0, bytes: 205, driveUsedBytes: 1000, doneDirs: 1, totalDirs: 4 }, 21],
  ])('%s', (_, figures, shown) => {
    const input = { elapsedMs: 0, bytes: 0, driveUsedBytes: 0, doneDirs: 0, totalDirs: 0, lastShownPct: 0, ...figures };
    expect(shownProgress(input)).toBe(shown);
  });
});

describe('progress events taken into the record', () => {
  const event = (bytes, doneDirs) => ({ bytes, done_dirs: doneDirs, total_dirs: 100 });

  it('takes one event per 450 ms and never lets the bar go back', () => {
    const record = createScanRecord();
    resetProgress(record, 1_000);
    record.driveUsedBytes = 100;
    const steps = [
      [1_500, event(60, 60), true, 60],
      [1_949, event(90, 90), false, 60],
      [1_950, event(10, 10), true, 60],
      [2_400, event(70, 80), true, 70],
    ];
    for (const [now, progress, taken, pct] of steps) {
      expect(takeProgress(record, progress, now)).toBe(taken);
      expect([record.pct, record.lastShownPct, record.progressText]).toEqual([pct, pct, `${pct}%`]);
    }
    expect(record.lastProgUpdate).toBe(2_400);
  });

  it('a new scan starts the bar and the ramp again', () => {
    const record = createScanRecord();
    Object.assign(record, { pct: 100, lastShownPct: 88, progressDone: true, progressText: '100%' });
    resetProgress(record, 50_000);
    expect(record).toMatchObject({
      pct: 0,
      lastShownPct: 0,
      progressDone: false,
      progressText: '0%',
      scanStartAt: 50_000,
    });
    takeProgress(record, event(0, 0), 65_000);
    expect(record.pct).toBe(10);
  });
});
