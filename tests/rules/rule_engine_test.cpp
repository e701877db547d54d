/*
 * Checks how a path finds its one winning rule: first the built-in table row by row, then the
 * choice among several matching rows, then user rules mixed in, and last rules read from a JSON
 * file. Expected winners are written out by hand, except in the test that takes them from
 * evaluate_every_rule and holds evaluate to the same answers. Row numbers are zero-based indexes
 * into BUILTIN_RULES(), so adding, removing or moving a row means renumbering the expectations and
 * reordering the case list that mirrors the table.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "rules/rule.h"
#include "rules/rule_engine.h"
#include "support/temp_tree.h"

namespace rules {

// Readable failure messages for rules and matches.
void PrintTo(const Rule& rule, std::ostream* out) {
  *out << rule.pattern << " " << state_name(rule.state) << " " << rule.reason << " " << rule.action;
}

// gtest finds PrintTo by argument-dependent lookup, so the overload has to stay in the namespace
// of RuleMatch. Moved to the anonymous namespace below, it would no longer be found and failures
// would print in gtest's default form.
void PrintTo(const RuleMatch& match, std::ostream* out) {
  *out << match.pattern << " " << state_name(match.state) << " " << match.reason << " " << match.action << " "
       << match.source;
}

}  // namespace rules

namespace {

using rules::BUILTIN_RULES;
using rules::Rule;
using rules::RuleEngine;
using rules::State;

// Lies outside the valid indexes, so a case can hold either a row number or "no rule" in one int.
constexpr int kNoRule = -1;

// The built-in row that wins for `path`, or kNoRule.
int winning_row(const RuleEngine& engine, const std::string& path) {
  const auto match = engine.evaluate(path);
  if (!match) return kNoRule;
  // EXPECT instead of ASSERT, because a fatal assertion returns without a value and does not
  // compile in a function that returns int.
  EXPECT_EQ(match->source, "builtin") << path;
  // A match carries the pattern but no row number, so the row is found again by its text. This
  // works as long as no two rows share a pattern; with a duplicate, the first one would be
  // reported.
  for (std::size_t row = 0; row < BUILTIN_RULES().size(); ++row) {
    if (BUILTIN_RULES()[row].pattern == match->pattern) return static_cast<int>(row);
  }
  // Without this failure, a match with an unknown pattern would come back as kNoRule and pass in
  // those cases that expect no match.
  ADD_FAILURE() << "no row has the pattern " << match->pattern;
  return kNoRule;
}

TEST(BuiltinRules, TableHasItsRowsInOrder) {
  const auto& table = BUILTIN_RULES();
  // Fatal, because table[36] is read below and would lie past the end of a shorter table.
  ASSERT_EQ(table.size(), 37u);
  for (std::size_t row = 0; row < table.size(); ++row) {
    // Rows 0 to 19 are the red ones and rows 20 to 36 the green ones; a row added to the red part
    // shifts this limit and the later row numbers.
    EXPECT_EQ(table[row].state, row < 20 ? State::red : State::green) << row;
    // Reason and action hold keys, not display texts, hence the check on their prefixes.
    EXPECT_TRUE(table[row].reason.starts_with("rule.reason.")) << row;
    EXPECT_TRUE(table[row].action.starts_with("rule.action.")) << row;
  }
  EXPECT_EQ(table[0], (Rule{R"(?:\Windows)", State::red, "rule.reason.systemDir", "rule.action.dontDelete"}));
  EXPECT_EQ(table[36].pattern, R"(?:\Users\*\AppData\Local\Mozilla\Firefox\Profiles\*\cache2)");
  // Repeated calls must give the same object, so a reference taken from one call also holds for
  // the rows seen through another.
  EXPECT_EQ(&table, &BUILTIN_RULES());
}

// Every row of the table as it must read, with a path that only it wins: a
// slip in any row's pattern, state, keys or place fails here.
TEST(BuiltinRules, EachRowWinsItsOwnPathWithItsTexts) {
  // The cases stand in table order: case i describes row i. A new row needs its case at the same
  // position, or the comparisons after it are all off by one.
  const struct {
    std::string path;
    Rule row;
  } cases[] = {
      {R"(C:\Windows\System32)", {R"(?:\Windows)", State::red, "rule.reason.systemDir", "rule.action.dontDelete"}},
      {R"(C:\Program Files\Tool)",
       {R"(?:\Program Files)", State::red, "rule.reason.installedApps", "rule.action.uninstall"}},
      {R"(C:\Program Files (x86)\Tool)",
       {R"(?:\Program Files (x86))", State::red, "rule.reason.installedApps32", "rule.action.uninstall"}},
      {R"(C:\ProgramData\Vendor)", {R"(?:\ProgramData)", State::red, "rule.reason.programData", "rule.action.caution"}},
      {R"(D:\$Recycle.Bin\S-1-5)",
       {R"(?:\$Recycle.Bin)", State::red, "rule.reason.recycleBin", "rule.action.emptyRecycleBin"}},
      {R"(C:\System Volume Information)",
       {R"(?:\System Volume Information)", State::red, "rule.reason.systemRestore", "rule.action.dontDelete"}},
      {R"(C:\Boot\BCD)", {R"(?:\Boot)", State::red, "rule.reason.bootFiles", "rule.action.dontDelete"}},
      {R"(C:\Recovery)", {R"(?:\Recovery)", State::red, "rule.reason.recoveryPartition", "rule.action.dontDelete"}},
      {R"(C:\EFI\Boot)", {R"(?:\EFI)", State::red, "rule.reason.efiBoot", "rule.action.dontDelete"}},
      {R"(C:\PerfLogs\Admin)", {R"(?:\PerfLogs)", State::red, "rule.reason.perfLogs", "rule.action.dontDelete"}},
      {R"(C:\Users\Default\Desktop)",
       {R"(?:\Users\Default)", State::red, "rule.reason.userTemplates", "rule.action.dontDelete"}},
      {R"(C:\Users\Public\Documents)",
       {R"(?:\Users\Public)", State::red, "rule.reason.publicUsers", "rule.action.caution"}},
      {R"(C:\Windows.old\Users)",
       {R"(?:\Windows.old)", State::red, "rule.reason.oldWindows", "rule.action.useDiskCleanup"}},
      {R"(D:\pagefile.sys)", {"pagefile.sys", State::red, "rule.reason.pageFile", "rule.action.dontDelete"}},
      {R"(D:\hiberfil.sys)", {"hiberfil.sys", State::red, "rule.reason.hiberFile", "rule.action.dontDelete"}},
      {R"(D:\swapfile.sys)", {"swapfile.sys", State::red, "rule.reason.swapFile", "rule.action.dontDelete"}},
      {R"(D:\DumpStack.log.tmp)",
       {"DumpStack.log.tmp", State::red, "rule.reason.dumpStackLog", "rule.action.dontDelete"}},
      {R"(C:\Users\ann\NTUSER.DAT)", {"ntuser.dat", State::red, "rule.reason.ntUserHive", "rule.action.dontDelete"}},
      {R"(C:\Users\ann\AppData\Local\Microsoft)",
       {R"(?:\Users\*\AppData\Local\Microsoft)", State::red, "rule.reason.msAppData", "rule.action.caution"}},
      {R"(C:\Users\ann\AppData\Roaming\Microsoft)",
       {R"(?:\Users\*\AppData\Roaming\Microsoft)", State::red, "rule.reason.msAppData", "rule.action.caution"}},
      {R"(D:\Data\TEMP)", {"Temp", State::green, "rule.reason.tempFiles", "rule.action.safeToEmpty"}},
      {R"(C:\Windows\Temp\a.log)",
       {R"(?:\Windows\Temp)", State::green, "rule.reason.sysTemp", "rule.action.safeToEmpty"}},
      {R"(C:\Windows\SoftwareDistribution\Download\x)",
       {R"(?:\Windows\SoftwareDistribution\Download)", State::green, "rule.reason.winUpdateCache",
        "rule.action.safeToClean"}},
      {R"(C:\Users\ann\AppData\Roaming\npm-cache)",
       {"npm-cache", State::green, "rule.reason.npmCache", "rule.action.cleanNpm"}},
      {R"(D:\.pnpm-store)", {".pnpm-store", State::green, "rule.reason.pnpmStore", "rule.action.safeToClean"}},
      {R"(D:\pnpm-cache)", {"pnpm-cache", State::green, "rule.reason.pnpmCache", "rule.action.safeToClean"}},
      {R"(D:\proj\Cache)", {"cache", State::green, "rule.reason.cacheDir", "rule.action.safeToClean"}},
      {R"(C:\Users\ann\AppData\Local\CrashDumps)",
       {"CrashDumps", State::green, "rule.reason.crashDumps", "rule.action.safeToClean"}},
      {R"(D:\x\ReportArchive)",
       {"ReportArchive", State::green, "rule.reason.reportArchive", "rule.action.safeToClean"}},
      {R"(E:\x\thumbcache_32.db)", {"thumbcache_*", State::green, "rule.reason.thumbCache", "rule.action.safeToClean"}},
      {R"(C:\Users\ann\AppData\Local\pip\cache)",
       {R"(?:\Users\*\AppData\Local\pip\cache)", State::green, "rule.reason.pipCache", "rule.action.cleanPip"}},
      {R"(C:\Users\ann\AppData\Local\Yarn\Cache)",
       {R"(?:\Users\*\AppData\Local\Yarn\Cache)", State::green, "rule.reason.yarnCache", "rule.action.cleanYarn"}},
      {R"(C:\Users\ann\.gradle\caches)",
       {R"(?:\Users\*\.gradle\caches)", State::green, "rule.reason.gradleCache", "rule.action.safeToClean"}},
      {R"(C:\Users\ann\.m2\repository)",
       {R"(?:\Users\*\.m2\repository)", State::green, "rule.reason.mavenRepo", "rule.action.cleanWithCare"}},
      {R"(C:\Users\ann\AppData\Local\Google\Chrome\User Data\Default\Cache)",
       {R"(?:\Users\*\AppData\Local\Google\Chrome\User Data\Default\Cache)", State::green, "rule.reason.chromeCache",
        "rule.action.safeToClean"}},
      {R"(C:\Users\ann\AppData\Local\Microsoft\Edge\User Data\Default\Cache)",
       {R"(?:\Users\*\AppData\Local\Microsoft\Edge\User Data\Default\Cache)", State::green, "rule.reason.edgeCache",
        "rule.action.safeToClean"}},
      {R"(C:\Users\ann\AppData\Local\Mozilla\Firefox\Profiles\x.default\cache2)",
       {R"(?:\Users\*\AppData\Local\Mozilla\Firefox\Profiles\*\cache2)", State::green, "rule.reason.firefoxCache",
        "rule.action.safeToClean"}},
  };
  const auto& table = BUILTIN_RULES();
  // Guards the indexing of cases[row] below, which runs up to the size of the table.
  ASSERT_EQ(table.size(), std::size(cases));
  // Built without user rules, so a match can come from the built-in rows alone.
  const RuleEngine engine;
  for (std::size_t row = 0; row < table.size(); ++row) {
    const auto& c = cases[row];
    EXPECT_EQ(table[row], c.row) << "row " << row;
    const auto match = engine.evaluate(c.path);
    // Fatal because the next line dereferences the match. The row comparison above is not, so a
    // slip in one row still lets the later ones be checked.
    ASSERT_TRUE(match) << c.path;
    // RuleMatch lists its fields in another order than Rule: reason, action, pattern, source,
    // state. The strings would compile in a wrong order too, so keep to this one.
    EXPECT_EQ(*match, (rules::RuleMatch{c.row.reason, c.row.action, c.row.pattern, "builtin", c.row.state})) << c.path;
  }
}

// The longest matching pattern wins, whatever its state or place. C:\Windows\Temp\a.log matches
// row 0 with 10 characters and row 21 with 15, so row 21 is expected. A path pattern without "*"
// also covers what lies below it, while row 18, which has one, must match the whole path and so
// leaves ...\Local\Microsoft\Windows without a rule. A pattern without a separator is held against
// the last name of the path: "cache" takes D:\proj\cache but not D:\proj\cache\x.bin.
TEST(RuleEngine, PicksTheLongestMatchingBuiltinRow) {
  const RuleEngine engine;
  const struct {
    std::string path;
    int row;
  } cases[] = {
      {R"(C:\Windows\System32\drivers)", 0},
      {R"(c:\WINDOWS)", 0},
      {R"(C:\Windows.old\Users)", 12},
      {R"(C:\BootCamp)", kNoRule},  // "?:\Boot" ends at a separator or at the end, not inside a name
      {R"(C:\Windows\Temp\a.log)", 21},
      {R"(D:\Data\TEMP)", 20},
      {R"(C:\Program Files (x86)\Tool)", 2},
      {R"(C:\Program Files\Tool)", 1},
      {R"(C:\Users\ann\AppData\Local\Microsoft)", 18},
      {R"(C:\Users\ann\AppData\Local\Microsoft\Windows)", kNoRule},
      {R"(C:\Users\ann\AppData\Local\Microsoft\Edge\User Data\Default\Cache)", 35},
      {R"(C:\Users\ann\work\.m2\repository)", kNoRule},
      {R"(C:\Users\ann\.m2\repository)", 33},
      {R"(E:\x\THUMBCACHE_1024.DB)", 29},
      {R"(D:\)", kNoRule},
      {R"(UNC\server\share\Windows)", kNoRule},
      {R"(UNC\server\share\npm-cache)", 23},
      {R"(C:\Users\a\AppData\Local\Mozilla\Firefox\Profiles\x.default\cache2)", 36},
      {R"(D:\proj\cache)", 26},
      {R"(D:\proj\cache\x.bin)", kNoRule},
      {"C:/Windows/", 0},
      {R"(C:\Users\Default\NTUSER.DAT)", 10},  // the longer path row beats the bare name
      {R"(D:\ntuser.dat)", 17},
      {R"(/home/ann/.cache)", kNoRule},  // a POSIX path: only bare names can match
      {R"(/home/ann/cache)", 26},
      // Letters beyond ASCII inside, at or beside the parts a pattern spells out.
      {"C:\\Users\\\xC3\x84nn\\AppData\\Local\\Microsoft", 18},
      {"C:\\\xC3\x9Csers\\ann\\AppData\\Local\\Microsoft", kNoRule},
      {"E:\\x\\THUMBCACHE_\xC3\x84", 29},
      {"E:\\x\\\xC4\xB0humbcache_1", kNoRule},
      {"E:\\x\\thumbcache_\xFF", 29},
      {"\xC3\x84:\\Users\\ann\\AppData\\Local\\Microsoft", 18},  // "?" takes a whole letter
  };
  for (const auto& c : cases) EXPECT_EQ(winning_row(engine, c.path), c.row) << c.path;
}

TEST(RuleEngine, ReportsTheWinnersTextsAndSource) {
  // The engine is a temporary that is gone before the next line, so the match must not point into
  // storage of that engine. Three rows fit this path: "Temp" with 4 characters, "?:\Windows" with
  // 10 and "?:\Windows\Temp" with 15, and the longest is reported.
  const auto match = RuleEngine().evaluate(R"(C:\Windows\Temp)");
  ASSERT_TRUE(match);
  EXPECT_EQ(*match, (rules::RuleMatch{"rule.reason.sysTemp", "rule.action.safeToEmpty", R"(?:\Windows\Temp)", "builtin",
                                      State::green}));
}

// User rules compete with the built-in rows by length, and a tie goes to the user rule: "mine" has
// the same 10-character pattern as row 0 and wins. Between user rules of equal length the earlier
// one wins, so " Tools/ ", which is compared as "Tools", beats the later "Tools". The patterns
// that are empty, blank or just slashes come to nothing once normalised and must not match; if
// they did, D:\x would have a winner.
TEST(RuleEngine, UserRulesComeFirstAndWinTies) {
  const RuleEngine engine({
      {R"(?:\Windows)", State::green, "mine", "keep"},
      {"Windows", State::green, "short", "x"},
      {"?:", State::red, "drive root", "none"},
      {R"(D:\Ärger)", State::red, "plain", "x"},
      {R"(D:\Ärger\*)", State::green, "wild", "x"},
      {"", State::red, "empty", "x"},
      {"   ", State::red, "blank", "x"},
      {"//", State::red, "slashes", "x"},
      {" Tools/ ", State::green, "written loosely", "x"},
      {"Tools", State::red, "same length, later", "x"},
      {"*.bak", State::red, "backup", "x"},
      {"Zips", State::green, "zip folder", "x"},
  });
  const struct {
    std::string path;
    std::optional<std::string> reason;  // the winning rule's reason, "row N" for a built-in row
  } cases[] = {
      {R"(C:\Windows\x)", "mine"},        {R"(D:\)", "drive root"},
      {R"(D:\x)", std::nullopt},          {R"(d:\ärger)", std::nullopt},  // only A to Z fold in plain comparisons
      {R"(D:\Ärger)", "plain"},           {R"(d:\ärger\x)", "wild"},  // wildcard comparisons lower-case every letter
      {R"(E:\Tools)", "written loosely"}, {"E:\\x.BA\xE2\x84\xAA", "backup"},  // the Kelvin sign lower-cases to "k"
      {"E:\\x.bax", std::nullopt},        {R"(E:\zIPS)", "zip folder"},        // A to Z fold, Z included
  };
  for (const auto& c : cases) {
    const auto match = engine.evaluate(c.path);
    // Compares presence first, so a missing match and an unexpected one both fail here, before
    // anything is dereferenced.
    ASSERT_EQ(match.has_value(), c.reason.has_value()) << c.path;
    // Both sides are empty at this point, which is what the case asked for.
    if (!match) continue;
    EXPECT_EQ(match->reason, *c.reason) << c.path;
    EXPECT_EQ(match->source, "user") << c.path;
  }
  const auto loose = engine.evaluate(R"(E:\Tools)");
  EXPECT_EQ(loose->pattern, " Tools/ ");  // as written, not normalised
}

// Being a user rule decides ties and nothing more. Both patterns fit C:\Windows, but "Windows" has
// 7 characters against the 10 of "?:\Windows", so the built-in row wins.
TEST(RuleEngine, ShorterUserRuleLosesToALongerRow) {
  const RuleEngine engine({{"Windows", State::green, "short", "x"}});
  const auto match = engine.evaluate(R"(C:\Windows)");
  ASSERT_TRUE(match);
  EXPECT_EQ(match->source, "builtin");
  EXPECT_EQ(match->pattern, R"(?:\Windows)");
}

// Paths of every shape the rule groups split on, against user rules of each
// kind that tie in length with one another and with built-in rows.
TEST(RuleEngine, PicksWhatTryingEveryRuleInTurnPicks) {
  // The ties are deliberate: "Temp" has the text of a built-in row, "npm-cach?" the 9 characters
  // of "npm-cache", and the Microsoft pattern repeats row 18. The rule with a backslash as its
  // drive letter goes with the head "\:" below, since "?" does not match a separator.
  const RuleEngine engine({
      {"Temp", State::red, "name tie", "x"},
      {"?:", State::red, "drive name", "x"},
      {R"(?:\Temp)", State::red, "drive path", "x"},
      {R"(\:\Temp)", State::red, "odd drive", "x"},
      {R"(*\cache)", State::green, "wild path", "x"},
      {R"(?:\*\*)", State::green, "two levels", "x"},
      {"npm-cach?", State::red, "wild name", "x"},
      {R"(D:\Data)", State::red, "plain path", "x"},
      {R"(?:\Users\*\AppData\Local\Microsoft)", State::green, "same as a row", "x"},
      {"", State::red, "empty", "x"},
  });
  // Heads cover both cases of a drive letter, a drive letter of two bytes, a literal "?", no drive
  // at all, a bare separator and a leading blank.
  const std::vector<std::string> heads = {"C:", "c:", "D:", "\\:", "\xC3\x84:", "?:", "", "/", "\\", " C:"};
  const std::vector<std::string> tails = {"",
                                          "Temp",
                                          "TEMP ",
                                          "cache",
                                          "x/cache",
                                          "npm-cache",
                                          "npm-cachE",
                                          "Data",
                                          "Data/x",
                                          "Windows",
                                          "Windows/Temp",
                                          "Windows.old",
                                          "Users/ann/AppData/Local/Microsoft",
                                          "Users/\xC3\x84/AppData/Local/Microsoft/",
                                          "x/y",
                                          "thumbcache_\xE2\x84\xAA",
                                          "pagefile.sys",
                                          "a/b/c/d/e/f/g"};
  const RuleEngine copy = engine;  // the copy must not lean on the original's storage
  for (const std::string& head : heads) {
    for (const std::string& tail : tails) {
      // Each head and tail is joined with nothing, with "\" and with "/", which gives 10 * 18 * 3
      // = 540 paths, repeats included. Joining with nothing yields shapes such as "C:Temp", where
      // a drive is not followed by a separator.
      for (const std::string& path : {head + tail, head + "\\" + tail, head + "/" + tail}) {
        // The reference answer comes from trying the rules one by one. It also serves the copy,
        // which holds the same rules and must therefore agree.
        const auto expected = engine.evaluate_every_rule(path);
        EXPECT_EQ(engine.evaluate(path), expected) << path;
        EXPECT_EQ(copy.evaluate(path), expected) << path;
        // An engine without user rules is compared as well, because a winning user rule would hide
        // a wrong choice among the built-in rows.
        EXPECT_EQ(RuleEngine().evaluate(path), RuleEngine().evaluate_every_rule(path)) << path;
      }
    }
  }
}

// gtest builds a new fixture object for each test, so each test works in a tree of its own.
class RulesFileTest : public ::testing::Test {
 protected:
  RuleEngine load(const std::string& bytes) {
    const auto file = tree.root() / "rules.json";
    // The stream is a temporary, destroyed at the end of this statement; that flushes and closes
    // the file before from_file opens it. Binary mode keeps the bytes as given, without newline
    // translation.
    std::ofstream(file, std::ios::binary) << bytes;
    return RuleEngine::from_file(file);
  }
  test_support::TempTree tree;
};

TEST_F(RulesFileTest, ReadsAValidFileAndFallsBackToBuiltinsOtherwise) {
  // In the raw string the JSON text has two backslashes, which JSON reads as one, so the pattern
  // is D:\Keep.
  const auto engine = load(R"([{"pattern": "D:\\Keep", "state": "red", "reason": "r", "action": "a"}])");
  ASSERT_EQ(engine.user_rules().size(), 1u);
  EXPECT_EQ(engine.evaluate(R"(D:\Keep\x)")->source, "user");

  // The only change is the capital in "Red". State names are case-sensitive, and the bad rule
  // costs the file its user rules but leaves the built-in rows working.
  const auto rejected = load(R"([{"pattern": "D:\\Keep", "state": "Red", "reason": "r", "action": "a"}])");
  EXPECT_TRUE(rejected.user_rules().empty());
  EXPECT_FALSE(rejected.evaluate(R"(D:\Keep\x)"));
  EXPECT_TRUE(rejected.evaluate(R"(C:\Windows)"));

  // A path that cannot be read as a file yields an engine without user rules, not an exception.
  EXPECT_TRUE(RuleEngine::from_file(tree.root() / "missing.json").user_rules().empty());
  EXPECT_TRUE(RuleEngine::from_file(tree.root()).user_rules().empty());  // a folder
}

}  // namespace
