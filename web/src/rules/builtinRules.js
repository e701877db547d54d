// The built-in cleanup rules, in the order that decides ties.
const RED = 'red';
const GREEN = 'green';

const ROWS = [
  ['?:\\Windows', RED, 'systemDir', 'dontDelete'],
  ['?:\\Program Files', RED, 'installedApps', 'uninstall'],
  ['?:\\Program Files (x86)', RED, 'installedApps32', 'uninstall'],
  ['?:\\ProgramData', RED, 'programData', 'caution'],
  ['?:\\$Recycle.Bin', RED, 'recycleBin', 'emptyRecycleBin'],
  ['?:\\System Volume Information', RED, 'systemRestore', 'dontDelete'],
  ['?:\\Boot', RED, 'bootFiles', 'dontDelete'],
  ['?:\\Recovery', RED, 'recoveryPartition', 'dontDelete'],
  ['?:\\EFI', RED, 'efiBoot', 'dontDelete'],
  ['?:\\PerfLogs', RED, 'perfLogs', 'dontDelete'],
  ['?:\\Users\\Default', RED, 'userTemplates', 'dontDelete'],
  ['?:\\Users\\Public', RED, 'publicUsers', 'caution'],
  ['?:\\Windows.old', RED, 'oldWindows', 'useDiskCleanup'],
  ['pagefile.sys', RED, 'pageFile', 'dontDelete'],
  ['hiberfil.sys', RED, 'hiberFile', 'dontDelete'],
  ['swapfile.sys', RED, 'swapFile', 'dontDelete'],
  ['DumpStack.log.tmp', RED, 'dumpStackLog', 'dontDelete'],
  ['ntuser.dat', RED, 'ntUserHive', 'dontDelete'],
  ['?:\\Users\\*\\AppData\\Local\\Microsoft', RED, 'msAppData', 'caution'],
  ['?:\\Users\\*\\AppData\\Roaming\\Microsoft', RED, 'msAppData', 'caution'],
  ['Temp', GREEN, 'tempFiles', 'safeToEmpty'],
  ['?:\\Windows\\Temp', GREEN, 'sysTemp', 'safeToEmpty'],
  ['?:\\Windows\\SoftwareDistribution\\Download', GREEN, 'winUpdateCache', 'safeToClean'],
  ['npm-cache', GREEN, 'npmCache', 'cleanNpm'],
  ['.pnpm-store', GREEN, 'pnpmStore', 'safeToClean'],
  ['pnpm-cache', GREEN, 'pnpmCache', 'safeToClean'],
  ['cache', GREEN, 'cacheDir', 'safeToClean'],
  ['CrashDumps', GREEN, 'crashDumps', 'safeToClean'],
  ['ReportArchive', GREEN, 'reportArchive', 'safeToClean'],
  ['thumbcache_*', GREEN, 'thumbCache', 'safeToClean'],
  ['?:\\Users\\*\\AppData\\Local\\pip\\cache', GREEN, 'pipCache', 'cleanPip'],
  ['?:\\Users\\*\\AppData\\Local\\Yarn\\Cache', GREEN, 'yarnCache', 'cleanYarn'],
  ['?:\\Users\\*\\.gradle\\caches', GREEN, 'gradleCache', 'safeToClean'],
  ['?:\\Users\\*\\.m2\\repository', GREEN, 'mavenRepo', 'cleanWithCare'],
  ['?:\\Users\\*\\AppData\\Local\\Google\\Chrome\\User Data\\Default\\Cache', GREEN, 'chromeCache', 'safeToClean'],
  ['?:\\Users\\*\\AppData\\Local\\Microsoft\\Edge\\User Data\\Default\\Cache', GREEN, 'edgeCache', 'safeToClean'],
  ['?:\\Users\\*\\AppData\\Local\\Mozilla\\Firefox\\Profiles\\*\\cache2', GREEN, 'firefoxCache', 'safeToClean'],
];

export const BUILTIN_RULES = Object.freeze(
  ROWS.map(([pattern, state, reason, action]) =>
    Object.freeze({
      pattern,
      state,
      reason: `rule.reason.${reason}`,
      action: `rule.action.${action}`,
      source: 'builtin',
    }),
  ),
);
