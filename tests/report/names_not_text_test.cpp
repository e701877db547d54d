// Scanned folders whose names are not text: the byte 0xFF in a POSIX name,
// an unpaired surrogate in a Windows name (which the listing turns into
// WTF-8). Every record, event and report shows them as valid UTF-8.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/files/paths.h"
#include "platform/text/text.h"
#include "report/csv.h"
#include "report/html.h"
#include "report/report_file.h"
#include "report/scan_figures.h"
#include "scanner/records.h"
#include "support/fake_dir_search.h"
#include "support/scan_run.h"
#include "support/temp_tree.h"

namespace {

namespace fs = std::filesystem;

std::string replacements(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += "\xEF\xBF\xBD";
  return text;
}

std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The scan of a root whose one subfolder holds a file of 5 bytes, and the
// texts that the paths of the two must show as.
struct OddScan {
  test_support::ScanRun run;
  std::string root_text;
  std::string inner_text;
};

// Checks the start event, the root's listing row (the subfolder, shown as
// `odd_text`), the CSV table and the HTML report (written into `folder`).
void expect_utf8_everywhere(OddScan& scan, const std::string& odd_text, const fs::path& folder) {
  const std::vector<scanner::Event> events = scan.run.until_done();
  ASSERT_EQ(test_support::done_of(events).files, 1u);
  EXPECT_EQ(events.front().to_json()["path"], scan.root_text) << "start event";

  std::lock_guard lock(scan.run.tree->mutex);
  const scanner::ScanTree& tree = scan.run.tree->tree;
  ASSERT_EQ(tree.size(), 2u) << "the folder was listed";
  EXPECT_EQ(scanner::to_json(tree.children_meta(0).at(0))["n"], odd_text) << "listing row";

  const fs::path csv = folder / "report.csv";
  {
    report::ReportFile file(csv);
    report::BufferedWriter buffer(file);
    ASSERT_FALSE(report::write_csv(tree, buffer).has_value());
    ASSERT_FALSE(file.commit().has_value());
  }
  const std::string table = file_text(csv);
  EXPECT_TRUE(platform::is_valid_utf8(table)) << table;
  EXPECT_NE(
      table.find("\n" + scan.root_text + ",5,1,1,true,false,false\n" + scan.inner_text + ",5,1,0,true,false,false\n"),
      std::string::npos)
      << table;

  const fs::path html = folder / "report.html";
  ASSERT_FALSE(
      report::write_whole_file(html, report::build_html(report::summarize(tree), report::top_dirs(tree, 500), "en")));
  const std::string page = file_text(html);
  EXPECT_TRUE(platform::is_valid_utf8(page));
  EXPECT_NE(page.find("<td class=\"num\">" + scan.root_text + "</td>"), std::string::npos) << "summary";
  EXPECT_NE(page.find("<td>1</td><td>" + scan.inner_text + "</td>"), std::string::npos) << "largest folders";
}

#ifndef _WIN32
TEST(NamesNotText, RealFoldersNamedWithTheByte0xFF) {
  const std::string odd_name = "odd\xFF";
  const std::string odd_text = "odd" + replacements(1);
  test_support::TempTree folder;
  const std::string root = platform::join_path(folder.path(), odd_name);
  const std::string inner = platform::join_path(root, odd_name);
  fs::create_directories(inner);
  std::ofstream(platform::join_path(inner, "five"), std::ios::binary) << "12345";
  // The temporary folder's own path is ASCII.
  const std::string root_text = platform::join_path(folder.path(), odd_text);
  OddScan scan{test_support::start_scan(root), root_text, platform::join_path(root_text, odd_text)};
  expect_utf8_everywhere(scan, odd_text, folder.root());
}
#endif

// Windows cannot store such a name in a folder that wine can show, so the
// names come from the conversion the Windows listing makes of the UTF-16 it
// receives, through a scripted search.
TEST(NamesNotText, NamesWithAnUnpairedSurrogateAreOneReplacementOnWindows) {
  const std::string odd_name = platform::utf16_to_wtf8(std::u16string{u'o', u'd', u'd', char16_t(0xD800)});
  // Elsewhere the same bytes are three invalid ones.
  const std::string odd_text = "odd" + replacements(platform::kNamesAreWtf8 ? 1 : 3);
  const std::string root = platform::join_path("root", odd_name);
  auto search = std::make_shared<test_support::FakeDirSearch>();
  search->listings[platform::search_pattern(root)] =
      test_support::listed(test_support::with_dots({test_support::dir_entry(odd_name)}));
  search->listings[platform::search_pattern(platform::join_path(root, odd_name))] =
      test_support::listed(test_support::with_dots({test_support::file_entry("five", 5)}));
  const std::string root_text = platform::join_path("root", odd_text);
  OddScan scan{test_support::start_scan(root, test_support::fake_system(search)), root_text,
               platform::join_path(root_text, odd_text)};
  test_support::TempTree folder;
  expect_utf8_everywhere(scan, odd_text, folder.root());
}

}  // namespace
