// A generated scan of a small system drive: a few well-known folders that the
// cleanup rules mark, two levels opened, many small files and one cut listing.
import { childrenPage, fileRow, folderRow } from '../tests/helpers/listings.js';

const GB = 1024 ** 3;
const MB = 1024 ** 2;

function files(prefix, count, largest) {
  return Array.from({ length: count }, (_, i) => fileRow(`${prefix}${i}.dat`, Math.round(largest / (1 + i * 0.35))));
}

// Totals of rows for a folder row that stands for them.
function folderOf(name, idx, rows, extra = {}) {
  const page = childrenPage(idx, '', rows);
  return folderRow(name, idx, page.s, { files: page.files, dirs: page.dirs, ...extra });
}

export function systemDrivePages() {
  const annRows = [
    folderRow('AppData', 6, 14 * GB, { files: 9000, dirs: 800 }),
    folderRow('Videos', 7, 22 * GB, { files: 40, dirs: 2 }),
    folderRow('.m2', 8, 2 * GB, { files: 3000, dirs: 200 }),
    folderRow('Downloads', 9, 9 * GB, { files: 300, dirs: 10 }),
    fileRow('NTUSER.DAT', 12 * MB),
    ...files('photo_', 60, 350 * MB),
    { n: '__more__', d: false, s: 3 * GB, files: 4200 },
  ];
  const usersRows = [
    folderOf('ann', 5, annRows),
    folderRow('Public', 10, 1.5 * GB, { files: 120, dirs: 9 }),
    folderRow('Default', 11, 0.4 * GB, { files: 80, dirs: 20 }),
  ];
  const rootRows = [
    folderRow('Windows', 1, 28 * GB, { files: 160000, dirs: 30000 }),
    folderRow('Program Files', 2, 16 * GB, { files: 50000, dirs: 6000 }),
    folderRow('Program Files (x86)', 3, 7 * GB, { files: 20000, dirs: 2000 }),
    folderOf('Users', 4, usersRows),
    folderRow('$Recycle.Bin', 12, 3 * GB, { files: 60, dirs: 4 }),
    folderRow('System Volume Information', 13, 0, { denied: true, files: 0, dirs: 0 }),
    folderRow('Recovery', 14, 1.2 * GB, { denied: true, files: 0, dirs: 0 }),
    folderRow('Temp', 15, 2.5 * GB, { files: 900, dirs: 30 }),
    folderRow('build <script>alert(1)</script>', 16, 2 * GB, { timed_out: true, files: 500, dirs: 40 }),
    fileRow('pagefile.sys', 12 * GB),
    fileRow('hiberfil.sys', 6.4 * GB),
    fileRow('swapfile.sys', 0.25 * GB),
    ...files('log_', 40, 80 * MB),
  ];
  return {
    rootName: 'C:\\',
    pages: [
      childrenPage(0, 'C:\\', rootRows),
      childrenPage(4, 'C:\\Users', usersRows),
      childrenPage(5, 'C:\\Users\\ann', annRows),
    ],
    expand: ['d4', 'd5'],
    hoverId: 'd1',
    selectedId: 'd5:f:photo_0.dat',
    drive: { used: 160 * GB, free: 70 * GB },
  };
}
