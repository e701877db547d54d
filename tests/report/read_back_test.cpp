/*
 * Writes CSV and HTML reports for a tree of awkward folder names and has a Python script read them
 * back, so the output is judged by a parser outside the C++ code. Each test builds the same tree,
 * writes a report into a temporary folder and derives the expected rows or cells from the tree
 * itself. read_back stores that expectation as JSON beside the report and starts the script; a
 * status of 0 counts as a match. The report must be completely written before the script starts.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "report/csv.h"
#include "report/html.h"
#include "report/report_file.h"
#include "report/scan_figures.h"
#include "report_trees.h"
#include "support/temp_tree.h"

namespace {

using report_test::add_dir;
using scanner::ScanTree;

// A fatal gtest assertion needs a void function and leaves only this helper: after a failed write
// the calling test still goes on.
void write_text(const std::string& path, const std::string& text) {
  ASSERT_FALSE(report::write_whole_file(path, text).has_value()) << path;
}

// Runs the reading script; its findings appear in the test output.
int read_back(const char* kind, const std::string& path, const nlohmann::json& expected) {
  const std::string expected_path = path + ".expected.json";
  write_text(expected_path, expected.dump());
  // The single quotes keep a path with blanks in one shell argument, so the paths themselves must
  // not contain a single quote.
  return std::system(fmt::format("python3 '{}' {} '{}' '{}'", READ_BACK_SCRIPT, kind, path, expected_path).c_str());
}

// Every kind of name a CSV or HTML writer can get wrong, created in pre-order
// so that ids run in the order of the table's lines.
constexpr const char* kHardRoot = "/scan root";

void add_hard_cases(ScanTree& tree) {
  // 5000000000 is above 4294967295, so a size cut to 32 bits would show up in the report.
  report_test::set_totals(tree.node(0), {.bytes = 5000000000, .files = 77, .dirs = 13});
  const char* names[] = {"comma,in,name",
                         "quote\"inside",
                         "\"quoted\"",
                         "line\nfeed",
                         "carriage\rreturn",
                         "crlf\r\n",
                         "\xe6\x96\x87\xe6\xa1\xa3 \xf0\x9f\x93\x81",
                         " blanks ; semi\ttab ",
                         "<b>&amp;'apos'",
                         "plain"};
  // Ids 1, 3, 5, 7 and 9 end up below the root, and 2, 4, 6, 8 and 10 each below the id before. A
  // pair is complete before the next one starts, which makes creation order equal pre-order.
  std::uint32_t parent = 0;
  std::uint64_t bytes = 1000;
  for (const char* name : names) {
    // Sizes run 1000, 1007, 1014 and so on; those divisible by 3 (1014, 1035, 1056) mark their
    // folders denied, so both flag values occur.
    const auto id =
        add_dir(tree, parent, name, {.bytes = bytes, .files = bytes / 10, .dirs = 1, .denied = bytes % 3 == 0});
    bytes += 7;
    parent = parent == 0 ? id : 0;  // alternately below the root and below the folder before
  }
}

TEST(ReadBack, CsvOfHardNamesReadsBackToTheSameRows) {
  ScanTree tree(kHardRoot);
  add_hard_cases(tree);
  test_support::TempTree folder;
  const std::string path = folder.path("table.csv");
  {
    // The inner block destroys the writer and the file object before the script opens the table.
    report::ReportFile file(path);
    report::BufferedWriter buffer(file);
    ASSERT_FALSE(report::write_csv(tree, buffer).has_value());
    ASSERT_FALSE(file.commit().has_value());
  }
  nlohmann::json rows = nlohmann::json::array();
  rows.push_back({"path", "size_bytes", "files", "dirs", "done", "denied", "timed_out"});
  // Going by id gives the table's line order only because add_hard_cases creates in pre-order.
  // Numbers and flags become strings, as CSV cells carry no types.
  for (std::uint32_t id = 0; id < tree.size(); ++id) {
    const auto& node = tree.node(id);
    const auto flag = [](bool value) { return value ? "true" : "false"; };
    rows.push_back({tree.path_of(id), std::to_string(node.sum_bytes), std::to_string(node.sum_files),
                    std::to_string(node.sum_dirs), flag(node.done), flag(node.denied), flag(node.timed_out)});
  }
  EXPECT_EQ(read_back("csv", path, rows), 0);
}

TEST(ReadBack, HtmlOfHardNamesParsesWithEveryPathAsOneCell) {
  ScanTree tree(kHardRoot);
  add_hard_cases(tree);
  test_support::TempTree folder;
  nlohmann::json cells = nlohmann::json::array();
  // Id 0 is included: the root's path is expected in the page although top_dirs leaves the root
  // out.
  for (std::uint32_t id = 0; id < tree.size(); ++id) cells.push_back(tree.path_of(id));
  for (const char* lang : {"en", "zh"}) {
    const std::string path = folder.path(fmt::format("report-{}.html", lang));
    // The limit of 500 is far above the 10 folders below the root, so no expected path is dropped.
    write_text(path, report::build_html(report::summarize(tree), report::top_dirs(tree, 500), lang));
    EXPECT_EQ(read_back("html", path, {{"cells", cells}}), 0) << lang;
  }
}

}  // namespace
