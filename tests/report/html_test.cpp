/*
 * Checks the HTML report as text, from whole documents down to status_text and html_esc. Most
 * tests change sample_summary, pass it to build_html with a list of largest folders and a
 * language, and search the result. One test compares the full English document, so a change to the
 * markup, the style or a label has to be repeated there. The generation time differs on each run
 * and is replaced by without_time before that comparison.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "report/html.h"

namespace {

using report::DirRow;
using report::RootSummary;

// The document with its generation time replaced by "TIME"; fails the test
// when the time is not "YYYY-MM-DD HH:MM:SS".
std::string without_time(const std::string& html) {
  // The two groups hold the label before the time and the closing tag after it, so the replacement
  // can put both back and change only the time.
  static const std::regex time(R"((<p>[^<:]+: )\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}(</p>))");
  std::smatch found;
  // The start of the document is printed on failure, as the time stands near the top.
  EXPECT_TRUE(std::regex_search(html, found, time)) << html.substr(0, 600);
  // Only the first match is replaced, so a second one would remain and fail the exact comparison.
  return std::regex_replace(html, time, "$1TIME$2", std::regex_constants::format_first_only);
}

std::size_t count_of(const std::string& text, const std::string& piece) {
  std::size_t count = 0;
  // The search goes on one character after each hit, so overlapping hits count as well.
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
  return count;
}

RootSummary sample_summary() {
  RootSummary summary;
  summary.root = "C:\\Data";
  // The numbers after the path are bytes, files and folders, then come the flags done, denied and
  // timed out. The second row has both problems set and is not done, to show that only one of them
  // is displayed.
  summary.children = {DirRow{"C:\\Data\\a", 1536, 3, 1, true, false, false},
                      DirRow{"C:\\Data\\b", 0, 0, 0, false, true, true}};
  summary.bytes = 1048576;
  // The counts from here on all differ, so two cells that were swapped would be noticed.
  summary.files = 12;
  summary.dirs = 4;
  summary.dir_count = 3;
  summary.denied_count = 1;
  summary.timed_out_count = 2;
  return summary;
}

TEST(BuildHtml, EnglishDocumentExactly) {
  // The second row is neither done nor denied but has timed out, and it must show that and not
  // progress. The number in the Top 2 heading is the number of rows passed, and the ranks start at
  // 1.
  const std::vector<DirRow> largest = {DirRow{"C:\\Data\\a", 1536, 3, 1, true, false, false},
                                       DirRow{"C:\\Data\\a\\x", 10, 1, 0, false, false, true}};
  const std::string expected =
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Vorntide Scan Report</title><style>"
      "body{font-family:'Segoe UI',system-ui,sans-serif;margin:32px;color:#1a1a1a;background:#fff}h1{font-size:20px}"
      "h2{font-size:15px;margin:24px 0 8px;border-bottom:1px solid #ddd;padding-bottom:4px}table{border-collapse:"
      "collapse;width:100%;font-size:13px}td,th{border:1px solid #ddd;padding:4px 8px;text-align:left}th{background:"
      "#f5f5f5}.num{text-align:right;white-space:nowrap}.warn{color:#b45309}"
      "</style></head><body>"
      "<h1>Vorntide Scan Report</h1><p>Generated: TIME</p>"
      "<h2>Summary</h2><table>"
      "<tr><td>Scanned root</td><td class=\"num\">C:\\Data</td></tr>"
      "<tr><td>Total size</td><td class=\"num\">1.0 MB</td></tr>"
      "<tr><td>Files</td><td class=\"num\">12</td></tr>"
      "<tr><td>Dirs</td><td class=\"num\">4</td></tr>"
      "<tr><td>Directories visited</td><td class=\"num\">3</td></tr>"
      "<tr><td>Denied directories</td><td class=\"num\">1</td></tr>"
      "<tr><td>Timed-out directories</td><td class=\"num\">2</td></tr>"
      "</table>"
      "<h2>Top-level usage</h2><table><tr><th>Path</th><th class=\"num\">Size</th><th class=\"num\">Files</th>"
      "<th class=\"num\">Dirs</th><th>Status</th></tr>"
      "<tr><td>C:\\Data\\a</td><td class=\"num\">1.5 KB</td><td class=\"num\">3</td><td class=\"num\">1</td>"
      "<td class=\"warn\"></td></tr>"
      "<tr><td>C:\\Data\\b</td><td class=\"num\">0 B</td><td class=\"num\">0</td><td class=\"num\">0</td>"
      "<td class=\"warn\">\u26a0 denied</td></tr>"
      "</table>"
      "<h2>Top 2 directories</h2><table><tr><th>#</th><th>Path</th><th class=\"num\">Size</th>"
      "<th class=\"num\">Files</th><th class=\"num\">Dirs</th><th>Status</th></tr>"
      "<tr><td>1</td><td>C:\\Data\\a</td><td class=\"num\">1.5 KB</td><td class=\"num\">3</td>"
      "<td class=\"num\">1</td><td class=\"warn\"></td></tr>"
      "<tr><td>2</td><td>C:\\Data\\a\\x</td><td class=\"num\">10 B</td><td class=\"num\">1</td>"
      "<td class=\"num\">0</td><td class=\"warn\">\u26a0 timed out</td></tr>"
      "</table></body></html>";
  EXPECT_EQ(without_time(report::build_html(sample_summary(), largest, "en")), expected);
}

TEST(BuildHtml, ChineseLabelsForEveryLanguageButExactlyEn) {
  // The match is exact: other case, a region suffix, a leading blank and an empty text all get the
  // Chinese labels.
  for (const char* lang : {"zh", "EN", "en-US", "de", "", " en"}) {
    const std::string html = report::build_html(sample_summary(), {}, lang);
    for (const char* text :
         {"<title>Vorntide 扫描报告</title>", "<h1>Vorntide 扫描报告</h1><p>生成时间: ", "<h2>概要</h2>",
          "<td>扫描根</td>", "<td>总占用</td>", "<td>文件数</td>", "<td>目录数</td>", "<td>遍历目录</td>",
          "<td>无权限目录</td>", "<td>超时目录</td>", "<h2>顶层占用</h2>",
          "<th>路径</th><th class=\"num\">大小</th><th class=\"num\">文件数</th>"
          "<th class=\"num\">目录数</th><th>状态</th>",
          "<td class=\"warn\">\u26a0 无权限</td>", "<h2>Top 0 目录</h2>"}) {
      EXPECT_NE(html.find(text), std::string::npos) << "lang \"" << lang << "\" lacks " << text;
    }
    // The labels are checked above one by one; this catches an English heading left among them.
    EXPECT_EQ(html.find("Summary"), std::string::npos) << lang;
  }
}

TEST(BuildHtml, NoRowsLeaveOnlyTheHeaderOfTheLargestTable) {
  const std::string html = report::build_html(sample_summary(), {}, "en");
  // An empty list keeps the heading, with 0 as its count, and the column titles, so the document
  // stays complete.
  EXPECT_TRUE(
      html.ends_with("<h2>Top 0 directories</h2><table><tr><th>#</th><th>Path</th><th class=\"num\">Size</th>"
                     "<th class=\"num\">Files</th><th class=\"num\">Dirs</th><th>Status</th></tr>"
                     "</table></body></html>"));
}

TEST(BuildHtml, DeniedAndTimedOutRowsOnlyWhenTheirCountsAreSet) {
  // Five summary rows are always there: root, size, files, dirs and directories visited. Each
  // count other than zero adds one row, so 2 and 3 give seven rows, not ten.
  const struct {
    std::uint64_t denied;
    std::uint64_t timed_out;
    std::size_t summary_rows;
  } cases[] = {{0, 0, 5}, {1, 0, 6}, {0, 1, 6}, {2, 3, 7}};
  for (const auto& c : cases) {
    RootSummary summary = sample_summary();
    // Rows of child folders use the same number cells and would be counted along with the summary.
    summary.children.clear();
    summary.denied_count = c.denied;
    summary.timed_out_count = c.timed_out;
    const std::string html = report::build_html(summary, {}, "en");
    // The table headings use th, so counting td cells leaves them out.
    EXPECT_EQ(count_of(html, "<td class=\"num\">"), c.summary_rows) << c.denied << "/" << c.timed_out;
    const auto denied_row = html.find("<td>Denied directories</td>");
    const auto timed_out_row = html.find("<td>Timed-out directories</td>");
    EXPECT_EQ(denied_row != std::string::npos, c.denied != 0);
    EXPECT_EQ(timed_out_row != std::string::npos, c.timed_out != 0);
    if (c.denied != 0 && c.timed_out != 0) {
      // With both rows present, the denied one comes first.
      EXPECT_LT(denied_row, timed_out_row);
    }
  }
}

TEST(BuildHtml, SpecialCharactersInPathsAreEscapedEverywhere) {
  RootSummary summary = sample_summary();
  // Holds the four characters that are escaped and an apostrophe, which stays as it is.
  summary.root = "/x<b>&\"q\"'s";
  summary.children = {DirRow{"/x<b>&\"q\"'s/<i>", 1, 1, 0, true, false, false}};
  const std::vector<DirRow> largest = summary.children;
  const std::string html = report::build_html(summary, largest, "en");
  EXPECT_NE(html.find("<td class=\"num\">/x&lt;b&gt;&amp;&quot;q&quot;'s</td>"), std::string::npos);
  // The same row is passed as a child and as a largest folder, so it has to appear escaped in both
  // tables.
  EXPECT_EQ(count_of(html, "<td>/x&lt;b&gt;&amp;&quot;q&quot;'s/&lt;i&gt;</td>"), 2u);
  // The report itself uses neither tag, so a hit could only come from an unescaped path.
  EXPECT_EQ(count_of(html, "<b>") + count_of(html, "<i>"), 0u);
}

TEST(StatusText, FirstOfDeniedTimedOutListedInProgress) {
  // Denied comes before timed out, and both come before the done flag. Progress is shown only when
  // neither is set and the row is not done; a finished row without problems has an empty text.
  const struct {
    bool done, denied, timed_out;
    const char* english;
    const char* chinese;
  } cases[] = {
      {true, true, true, "\u26a0 denied", "\u26a0 无权限"},
      {false, true, false, "\u26a0 denied", "\u26a0 无权限"},
      {true, false, true, "\u26a0 timed out", "\u26a0 超时"},
      {true, false, false, "", ""},
      {false, false, false, "\u2026 in progress", "\u2026 进行中"},
  };
  for (const auto& c : cases) {
    // The path and the numbers play no part in the status, so any values do.
    const DirRow row{"p", 0, 0, 0, c.done, c.denied, c.timed_out};
    EXPECT_EQ(report::status_text(row, report::labels_for("en")), c.english);
    EXPECT_EQ(report::status_text(row, report::labels_for("zh")), c.chinese);
  }
}

TEST(HtmlEsc, EscapesTheFourCharactersOnce) {
  // Each input character is escaped once. An ampersand that already belongs to an entity is
  // escaped again, so &amp; becomes &amp;amp;, but the ampersand added for < is not, giving &lt;
  // and not &amp;lt;.
  const struct {
    const char* text;
    const char* escaped;
  } cases[] = {
      {"plain 'quoted' text", "plain 'quoted' text"},
      {"a&b", "a&amp;b"},
      {"&amp;", "&amp;amp;"},
      {"<tag attr=\"v\">", "&lt;tag attr=&quot;v&quot;&gt;"},
      {"&<>\"", "&amp;&lt;&gt;&quot;"},
      {"", ""},
      {"\xe6\x96\x87 & \xe2\x9a\xa0", "\xe6\x96\x87 &amp; \xe2\x9a\xa0"},
  };
  for (const auto& c : cases) EXPECT_EQ(report::html_esc(c.text), c.escaped) << c.text;
}

}  // namespace
