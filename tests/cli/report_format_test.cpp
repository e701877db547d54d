/*
 * Compares the text and JSON reports with exact expected output, built from hand-made Report
 * values without any walk. The text tests cover ranking, cutting, rounding, empty input and
 * escaping; the JSON tests cover field order, layout and which keys are left out. Since whole
 * strings are compared, a change to wording or spacing in either report must be repeated here.
 */
#include <gtest/gtest.h>

#include "cli_report.h"

namespace {

using zov_cli::Mark;
using zov_cli::Node;
using zov_cli::Report;

const auto kGreenCache = std::make_shared<const Mark>(
    Mark{rules::State::green, "cache", "builtin", "rule.reason.cacheDir", "rule.action.safeToClean"});
// Quotes, a backslash and a tab sit in this mark so that the JSON test sees them escaped in mark
// fields too.
const auto kRedUser =
    std::make_shared<const Mark>(Mark{rules::State::red, "D:\\Keep", "user", "mine \"quoted\"", "a\tb"});

// File and folder counts stay 0 and there are no children, so only the size and the mark matter
// for the printed row.
Node leaf(std::string name, std::string path, std::uint64_t bytes, std::shared_ptr<const Mark> mark = nullptr) {
  return Node{std::move(name), std::move(path), bytes, 0, 0, std::move(mark), {}};
}

// Three entries of 1024 bytes out of 3072 give 33.3% each, and their equal sizes show that ties
// keep the order of the children. The cache node is in both the tree and the greens, as it must
// show up in both lists.
Report sample() {
  Report report;
  report.path = R"(D:\data)";
  report.total_bytes = 3072;
  report.files = 3;
  report.dirs = 2;
  report.denied = 1;
  report.elapsed_ms = 12;
  Node cache{"cache", R"(D:\data\cache)", 1024, 1, 1, kGreenCache, {}};
  report.tree = Node{"data",
                     R"(D:\data)",
                     3072,
                     3,
                     2,
                     nullptr,
                     {leaf("a.bin", R"(D:\data\a.bin)", 1024), cache, leaf("Keep", R"(D:\data\Keep)", 1024, kRedUser),
                      leaf("z", R"(D:\data\z)", 0)}};
  report.greens = {cache};
  return report;
}

TEST(TextReport, ListsTheRootsEntriesAndTheGreens) {
  EXPECT_EQ(zov_cli::text_report(sample(), 20),
            "Vorntide CLI v0.9.11 — D:\\data\n"
            "总计 3.0 KB ｜ 3 个文件 ｜ 2 个目录 ｜ 1 项拒绝访问 ｜ 扫描 12ms\n"
            "\n"
            "一级占用(前 20):\n"
            "  1.     1.0 KB  33.3%  a.bin\n"
            "  2.     1.0 KB  33.3%  cache  [绿 cache]\n"
            "  3.     1.0 KB  33.3%  Keep  [红 D:\\Keep]\n"
            "  4.        0 B   0.0%  z\n"
            "\n"
            "建议清理(绿标,前 20):\n"
            "  1.     1.0 KB  D:\\data\\cache\n"
            "(共 1 项,完整清单用 --json)\n"
            "\n"
            "只看不删:删除请自行在资源管理器操作。规则语义与出处见 SKILL.md。\n");
}

TEST(TextReport, TopCutsEachListButNotTheCount) {
  // A top of 0 leaves both headings without rows, while the closing count still gives the one
  // green there is.
  EXPECT_EQ(zov_cli::text_report(sample(), 0),
            "Vorntide CLI v0.9.11 — D:\\data\n"
            "总计 3.0 KB ｜ 3 个文件 ｜ 2 个目录 ｜ 1 项拒绝访问 ｜ 扫描 12ms\n"
            "\n"
            "一级占用(前 0):\n"
            "\n"
            "建议清理(绿标,前 0):\n"
            "(共 1 项,完整清单用 --json)\n"
            "\n"
            "只看不删:删除请自行在资源管理器操作。规则语义与出处见 SKILL.md。\n");
  const std::string two = zov_cli::text_report(sample(), 2);
  EXPECT_NE(two.find("  2.     1.0 KB  33.3%  cache"), std::string::npos);
  // The row number is looked for in the whole text, so neither list may reach a third row.
  EXPECT_EQ(two.find("  3. "), std::string::npos);
}

TEST(TextReport, EmptyFolderAndZeroTotals) {
  Report empty;
  empty.path = "/e";
  empty.dirs = 1;
  empty.tree = Node{"e", "/e", 0, 0, 1, nullptr, {}};
  // Without children and without greens, both sections vanish together with their headings.
  EXPECT_EQ(zov_cli::text_report(empty, 20),
            "Vorntide CLI v0.9.11 — /e\n"
            "总计 0 B ｜ 0 个文件 ｜ 1 个目录 ｜ 0 项拒绝访问 ｜ 扫描 0ms\n"
            "\n"
            "只看不删:删除请自行在资源管理器操作。规则语义与出处见 SKILL.md。\n");

  // Here the section is printed, as there are children, but the total is 0: a share must come out
  // as 0.0% and not as a division by zero.
  Report zero = empty;
  zero.tree.children = {leaf("a", "/e/a", 0), leaf("b", "/e/b", 0)};
  const std::string text = zov_cli::text_report(zero, 20);
  EXPECT_NE(text.find("  1.        0 B   0.0%  a\n  2.        0 B   0.0%  b\n"), std::string::npos);
}

TEST(TextReport, RanksLargestFirstAndPrintsLongValuesWhole) {
  Report report;
  report.path = "/r";
  report.total_bytes = UINT64_MAX;
  // The smaller entry comes first on purpose, so the ranking has to move it. The largest 64-bit
  // value is close to 2^64 bytes, and divided by 2^40 that is 16777216.0 TB: there is no larger
  // unit, and the figure overruns its column instead of being cut. 5000 / 1024 is 4.88, shown as
  // 4.9 KB.
  report.tree.children = {leaf("small", "/r/small", 5000), leaf("huge", "/r/huge", UINT64_MAX - 5000)};
  const std::string text = zov_cli::text_report(report, 20);
  EXPECT_NE(text.find("  1. 16777216.0 TB 100.0%  huge\n  2.     4.9 KB   0.0%  small\n"), std::string::npos) << text;
}

TEST(TextReport, ShowsControlCharactersEscapedWhereverANameOrPathAppears) {
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {"a\nb", "a\\nb"},
      {"t\tr\r", "t\\tr\\r"},
      {"\x1B[2J\x1B]0;x\x07", "\\u001b[2J\\u001b]0;x\\u0007"},
      {std::string("n\0\x01", 3), "n\\u0000\\u0001"},
      {"del\x7F", "del\\u007f"},
      {"csi\xC2\x9B"
       "31m\xC2\x80",
       "csi\\u009b31m\\u0080"},
      {"nb\xC2\xA0sp \xC3\xBC 中 \\ x", "nb\xC2\xA0sp \xC3\xBC 中 \\ x"},
      {"bidi\u202Eexe.txt", "bidi\\u202eexe.txt"},
      {"\u200E\u200F|\u2028\u2029|\u202A\u202B\u202C\u202D\u202E|\u2066\u2067\u2068\u2069",
       "\\u200e\\u200f|\\u2028\\u2029|\\u202a\\u202b\\u202c\\u202d\\u202e|\\u2066\\u2067\\u2068\\u2069"},
      // The characters beside each range stay as they are.
      {"\u200D\u2027\u202F\u2065\u206A\u2014", "\u200D\u2027\u202F\u2065\u206A\u2014"},
  };
  for (const auto& c : cases) {
    // The same name goes into the mark's pattern, the entry, its path and the report's path, so
    // one comparison covers the places where the text prints it.
    const auto mark = std::make_shared<const Mark>(Mark{rules::State::green, c.name, "user", "r", "a"});
    const Node child{c.name, "D:\\" + c.name, 1, 0, 0, mark, {}};
    Report report;
    report.path = "D:\\" + c.name;
    report.total_bytes = 1;
    // The tree's root counts one file and one folder, yet the expected header shows 0 of each: the
    // header takes its figures from the report's own fields, which are left at 0 here.
    report.tree = Node{"", report.path, 1, 1, 1, nullptr, {child}};
    report.greens = {child};
    const std::string text = zov_cli::text_report(report, 20);
    const std::string shown_path = "D:\\" + c.shown;
    EXPECT_EQ(text, "Vorntide CLI v0.9.11 — " + shown_path +
                        "\n"
                        "总计 1 B ｜ 0 个文件 ｜ 0 个目录 ｜ 0 项拒绝访问 ｜ 扫描 0ms\n"
                        "\n"
                        "一级占用(前 20):\n"
                        "  1.        1 B 100.0%  " +
                        c.shown + "  [绿 " + c.shown +
                        "]\n"
                        "\n"
                        "建议清理(绿标,前 20):\n"
                        "  1.        1 B  " +
                        shown_path +
                        "\n"
                        "(共 1 项,完整清单用 --json)\n"
                        "\n"
                        "只看不删:删除请自行在资源管理器操作。规则语义与出处见 SKILL.md。\n")
        << c.shown;
  }
}

TEST(JsonReport, WritesThePrettyLayoutInFieldOrder) {
  Report report = sample();
  // Drops the empty entry z, leaving one node without a mark, one green and one red.
  report.tree.children.resize(3);
  report.tree.children[0].name = "a\"b\\c\x01\nü";
  // A node without a mark has no "mark" key and one without children no "children" key, as the
  // cache entry shows although its dirs is 1. The text ends with a line break after the last
  // brace.
  EXPECT_EQ(zov_cli::json_report(report), R"({
  "tool": "vorntide-cli",
  "version": "0.9.11",
  "path": "D:\\data",
  "total_bytes": 3072,
  "files": 3,
  "dirs": 2,
  "denied": 1,
  "elapsed_ms": 12,
  "tree": {
    "name": "data",
    "path": "D:\\data",
    "bytes": 3072,
    "files": 3,
    "dirs": 2,
    "children": [
      {
        "name": "a\"b\\c\u0001\nü",
        "path": "D:\\data\\a.bin",
        "bytes": 1024,
        "files": 0,
        "dirs": 0
      },
      {
        "name": "cache",
        "path": "D:\\data\\cache",
        "bytes": 1024,
        "files": 1,
        "dirs": 1,
        "mark": {
          "state": "green",
          "pattern": "cache",
          "source": "builtin",
          "reason": "rule.reason.cacheDir",
          "action": "rule.action.safeToClean"
        }
      },
      {
        "name": "Keep",
        "path": "D:\\data\\Keep",
        "bytes": 1024,
        "files": 0,
        "dirs": 0,
        "mark": {
          "state": "red",
          "pattern": "D:\\Keep",
          "source": "user",
          "reason": "mine \"quoted\"",
          "action": "a\tb"
        }
      }
    ]
  },
  "greens": [
    {
      "name": "cache",
      "path": "D:\\data\\cache",
      "bytes": 1024,
      "files": 1,
      "dirs": 1,
      "mark": {
        "state": "green",
        "pattern": "cache",
        "source": "builtin",
        "reason": "rule.reason.cacheDir",
        "action": "rule.action.safeToClean"
      }
    }
  ]
}
)");
}

// Unlike an empty "children", which is left out, "greens" is written even when there are none, so
// a reader of the report can count on the key.
TEST(JsonReport, EmptyGreensStayOnTheKeyLine) {
  Report report;
  report.tree = Node{"e", "/e", 0, 0, 1, nullptr, {}};
  const std::string json = zov_cli::json_report(report);
  EXPECT_NE(json.find("    \"dirs\": 1\n  },\n  \"greens\": []\n}\n"), std::string::npos) << json;
}

}  // namespace
