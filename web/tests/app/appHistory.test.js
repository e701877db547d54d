import { describe, expect, it } from 'vitest';
import { childrenPage, fileRow, folderRow } from '../helpers/listings.js';
import { deferred, doneEvent, settle, startEvent, testPage } from '../helpers/appPage.js';

// A scan of C:\ with Windows (listed) and Users (listed only on request).
// `listUsers` answers the request for Users' listing.
async function scannedPage({ listUsers = (page) => page } = {}) {
  const pages = {
    0: childrenPage(0, 'C:\\', [folderRow('Windows', 1, 50), folderRow('Users', 2, 40), fileRow('a', 1)], { epoch: 1 }),
    1: childrenPage(1, 'C:\\Windows', [fileRow('w', 50)], { epoch: 1 }),
    2: childrenPage(2, 'C:\\Users', [fileRow('u', 40)], { epoch: 1 }),
  };
  const t = testPage({ answers: { list_children: ({ idx }) => (idx === 2 ? listUsers(pages[2]) : pages[idx]) } });
  t.page.handleScanEvent(startEvent(1, 'C:\\'));
  await settle();
  t.renderer.store.attach(pages[1]);
  t.invoke.mockClear();
  return t;
}

const expanded = (t) => [...t.renderer.expanded];

describe('expansion history', () => {
  it('undo collapses an expansion, redo expands it again', async () => {
    const t = await scannedPage();
    t.ops.expandFolder('d1');
    expect(expanded(t)).toEqual(['d1']);
    expect(t.calls('list_children')).toEqual([]);
    t.ops.undo();
    expect(expanded(t)).toEqual([]);
    expect([t.record.opUndo, t.record.opRedo]).toEqual([[], [{ t: 'expand', id: 'd1' }]]);
    t.ops.redo();
    expect(expanded(t)).toEqual(['d1']);
    expect([t.record.opUndo, t.record.opRedo]).toEqual([[{ t: 'expand', id: 'd1' }], []]);
  });

  it('undo of a collapse expands again; a new recorded step empties redo', async () => {
    const t = await scannedPage();
    t.ops.expandFolder('d1');
    t.ops.collapseFolder('d1');
    t.ops.undo();
    expect(expanded(t)).toEqual(['d1']);
    expect(t.record.opRedo).toEqual([{ t: 'collapse', id: 'd1' }]);
    t.ops.collapseFolder('d1');
    expect(t.record.opRedo).toEqual([]);
    expect(t.record.opUndo.map((entry) => entry.t)).toEqual(['expand', 'collapse']);
  });

  it('unrecorded steps leave both stacks alone; empty stacks do nothing', async () => {
    const t = await scannedPage();
    t.ops.undo();
    t.ops.redo();
    t.ops.expandFolder('d1', false);
    t.ops.collapseFolder('d1', false);
    expect([t.record.opUndo, t.record.opRedo]).toEqual([[], []]);
  });

  it('an unlisted folder expands once its listing is taken', async () => {
    const t = await scannedPage();
    t.ops.expandFolder('d2');
    expect(expanded(t)).toEqual([]);
    expect(t.calls('list_children')).toEqual([{ epoch: 1, idx: 2, cap: 5000 }]);
    await settle();
    expect(expanded(t)).toEqual(['d2']);
    expect(t.renderer.store.get(2).loaded).toBe(true);
  });

  describe('a listing that arrives after the expansion was withdrawn', () => {
    // Expands Users, whose listing the test holds, then acts before it arrives.
    async function withHeldListing(act) {
      const held = deferred();
      const t = await scannedPage({ listUsers: (page) => held.promise.then(() => page) });
      t.ops.expandFolder('d2');
      act(t);
      held.resolve();
      await settle();
      return t;
    }

    it.each([
      ['Back', (t) => t.ops.undo(), [[], [{ t: 'expand', id: 'd2' }]]],
      [
        'a collapse of the folder',
        (t) => t.ops.collapseFolder('d2'),
        [
          [
            { t: 'expand', id: 'd2' },
            { t: 'collapse', id: 'd2' },
          ],
          [],
        ],
      ],
      ['collapsing all', (t) => t.ops.collapseAll(), [[{ t: 'expand', id: 'd2' }], []]],
    ])('after %s, expands nothing', async (_, act, stacks) => {
      const t = await withHeldListing(act);
      expect(expanded(t)).toEqual([]);
      expect(t.renderer.store.get(2).loaded).toBe(true);
      expect([t.record.opUndo, t.record.opRedo]).toEqual(stacks);
    });

    it('after Back and Forward, expands the folder once', async () => {
      const t = await withHeldListing((page) => {
        page.ops.undo();
        page.ops.redo();
      });
      expect(expanded(t)).toEqual(['d2']);
      expect([t.record.opUndo, t.record.opRedo]).toEqual([[{ t: 'expand', id: 'd2' }], []]);
    });
  });

  describe('a folder listed while the scan ran', () => {
    // During the scan Users holds only u; by the end it also holds more and its folder raw.
    const DURING = childrenPage(2, 'C:\\Users', [fileRow('u', 40), folderRow('raw', 3, 0, { done: false })]);
    const AFTER = childrenPage(2, 'C:\\Users', [fileRow('u', 40), fileRow('more', 5), folderRow('raw', 3, 500)]);

    // Opens Users while scanning and closes it again.
    async function openedWhileScanning() {
      let users = DURING;
      const t = await scannedPage({ listUsers: () => users });
      t.ops.expandFolder('d2');
      await settle();
      t.ops.collapseFolder('d2');
      users = AFTER;
      t.invoke.mockClear();
      return t;
    }

    const usersRows = (t) => t.renderer.store.get(2).children.map((row) => [row.n, row.s]);
    const usersListings = (t) => t.calls('list_children').filter((args) => args.idx === 2);

    it('is listed again when opened after the scan ended, then no more', async () => {
      const t = await openedWhileScanning();
      t.page.handleScanEvent(doneEvent(1));
      await settle();
      expect(usersListings(t)).toEqual([]);
      t.ops.expandFolder('d2');
      expect(expanded(t)).toEqual(['d2']);
      await settle();
      expect(usersListings(t)).toEqual([{ epoch: 1, idx: 2, cap: 5000 }]);
      expect(usersRows(t)).toEqual([
        ['u', 40],
        ['more', 5],
        ['raw', 500],
      ]);
      t.ops.undo();
      t.ops.redo();
      await settle();
      expect(usersListings(t)).toHaveLength(1);
      expect(expanded(t)).toEqual(['d2']);
    });

    it('is listed again when opened while the scan still runs', async () => {
      const t = await openedWhileScanning();
      t.ops.undo();
      await settle();
      expect(usersListings(t)).toHaveLength(1);
      expect(usersRows(t)).toContainEqual(['raw', 500]);
    });

    it('an expanded one is listed again at the end of the scan', async () => {
      const t = await openedWhileScanning();
      t.ops.undo();
      await settle();
      t.invoke.mockClear();
      t.page.handleScanEvent(doneEvent(1));
      await settle();
      t.ops.collapseFolder('d2');
      t.ops.expandFolder('d2');
      await settle();
      expect(usersListings(t)).toHaveLength(1);
    });
  });

  it('a start event empties the history', async () => {
    const t = await scannedPage();
    t.ops.expandFolder('d1');
    t.ops.undo();
    t.page.handleScanEvent(startEvent(2, 'D:\\'));
    expect([t.record.opUndo, t.record.opRedo, expanded(t)]).toEqual([[], [], []]);
  });
});
