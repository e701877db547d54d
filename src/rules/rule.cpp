/*
 * Holds the built-in cleanup table and the text form of a rule's state. A row gives a pattern, a
 * state and two dotted texts for reason and action. The rule engine compiles the patterns in the
 * same order and finds a rule and its compiled pattern by the same position, so the order of rows
 * is part of the result.
 */
#include "rules/rule.h"

namespace rules {

// Whatever is not red reads as green, so a further state would need its own branch here.
std::string_view state_name(State state) { return state == State::red ? "red" : "green"; }

// A longer pattern beats a shorter one wherever it stands: "C:\Windows\Temp" matches "?:\Windows"
// (10 bytes), "Temp" (4) and "?:\Windows\Temp" (15), and the last one makes it green. A path
// without "*" also covers what lies below it, but stops at a separator, so "?:\Windows" does not
// cover "C:\Windows.old". A bare name is compared with the last component only, and a path with
// "*" has to match as a whole, so neither reaches into the folder's contents.
const std::vector<Rule>& BUILTIN_RULES() {
  // Order decides ties between rules of equal score.
  static const std::vector<Rule> table = {
      {R"(?:\Windows)", State::red, "rule.reason.systemDir", "rule.action.dontDelete"},
      {R"(?:\Program Files)", State::red, "rule.reason.installedApps", "rule.action.uninstall"},
      {R"(?:\Program Files (x86))", State::red, "rule.reason.installedApps32", "rule.action.uninstall"},
      {R"(?:\ProgramData)", State::red, "rule.reason.programData", "rule.action.caution"},
      {R"(?:\$Recycle.Bin)", State::red, "rule.reason.recycleBin", "rule.action.emptyRecycleBin"},
      {R"(?:\System Volume Information)", State::red, "rule.reason.systemRestore", "rule.action.dontDelete"},
      {R"(?:\Boot)", State::red, "rule.reason.bootFiles", "rule.action.dontDelete"},
      {R"(?:\Recovery)", State::red, "rule.reason.recoveryPartition", "rule.action.dontDelete"},
      {R"(?:\EFI)", State::red, "rule.reason.efiBoot", "rule.action.dontDelete"},
      {R"(?:\PerfLogs)", State::red, "rule.reason.perfLogs", "rule.action.dontDelete"},
      {R"(?:\Users\Default)", State::red, "rule.reason.userTemplates", "rule.action.dontDelete"},
      {R"(?:\Users\Public)", State::red, "rule.reason.publicUsers", "rule.action.caution"},
      {R"(?:\Windows.old)", State::red, "rule.reason.oldWindows", "rule.action.useDiskCleanup"},
      {R"(pagefile.sys)", State::red, "rule.reason.pageFile", "rule.action.dontDelete"},
      {R"(hiberfil.sys)", State::red, "rule.reason.hiberFile", "rule.action.dontDelete"},
      {R"(swapfile.sys)", State::red, "rule.reason.swapFile", "rule.action.dontDelete"},
      {R"(DumpStack.log.tmp)", State::red, "rule.reason.dumpStackLog", "rule.action.dontDelete"},
      {R"(ntuser.dat)", State::red, "rule.reason.ntUserHive", "rule.action.dontDelete"},
      {R"(?:\Users\*\AppData\Local\Microsoft)", State::red, "rule.reason.msAppData", "rule.action.caution"},
      {R"(?:\Users\*\AppData\Roaming\Microsoft)", State::red, "rule.reason.msAppData", "rule.action.caution"},
      {R"(Temp)", State::green, "rule.reason.tempFiles", "rule.action.safeToEmpty"},
      {R"(?:\Windows\Temp)", State::green, "rule.reason.sysTemp", "rule.action.safeToEmpty"},
      {R"(?:\Windows\SoftwareDistribution\Download)", State::green, "rule.reason.winUpdateCache",
       "rule.action.safeToClean"},
      {R"(npm-cache)", State::green, "rule.reason.npmCache", "rule.action.cleanNpm"},
      {R"(.pnpm-store)", State::green, "rule.reason.pnpmStore", "rule.action.safeToClean"},
      {R"(pnpm-cache)", State::green, "rule.reason.pnpmCache", "rule.action.safeToClean"},
      {R"(cache)", State::green, "rule.reason.cacheDir", "rule.action.safeToClean"},
      {R"(CrashDumps)", State::green, "rule.reason.crashDumps", "rule.action.safeToClean"},
      {R"(ReportArchive)", State::green, "rule.reason.reportArchive", "rule.action.safeToClean"},
      {R"(thumbcache_*)", State::green, "rule.reason.thumbCache", "rule.action.safeToClean"},
      {R"(?:\Users\*\AppData\Local\pip\cache)", State::green, "rule.reason.pipCache", "rule.action.cleanPip"},
      {R"(?:\Users\*\AppData\Local\Yarn\Cache)", State::green, "rule.reason.yarnCache", "rule.action.cleanYarn"},
      {R"(?:\Users\*\.gradle\caches)", State::green, "rule.reason.gradleCache", "rule.action.safeToClean"},
      {R"(?:\Users\*\.m2\repository)", State::green, "rule.reason.mavenRepo", "rule.action.cleanWithCare"},
      {R"(?:\Users\*\AppData\Local\Google\Chrome\User Data\Default\Cache)", State::green, "rule.reason.chromeCache",
       "rule.action.safeToClean"},
      {R"(?:\Users\*\AppData\Local\Microsoft\Edge\User Data\Default\Cache)", State::green, "rule.reason.edgeCache",
       "rule.action.safeToClean"},
      {R"(?:\Users\*\AppData\Local\Mozilla\Firefox\Profiles\*\cache2)", State::green, "rule.reason.firefoxCache",
       "rule.action.safeToClean"},
  };
  // The table is a static local, so the reference stays good after the call and callers need no
  // copy of the rows.
  return table;
}

}  // namespace rules
