#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "command_fixture.h"
#include "commands/export_report.h"
#include "commands/router.h"
#include "commands/states.h"
#include "log_capture.h"
#include "platform/paths.h"
#include "report/csv.h"
#include "report/report_time.h"
#include "report/report_trees.h"
#include "support/temp_tree.h"

namespace {

namespace fs = std::filesystem;
using report_test::add_dir;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

std::string csv_of(const scanner::ScanTree& tree) {
  class Memory : public report::ByteWriter {
   public:
    std::optional<report::IoError> write(std::string_view bytes) override {
      text.append(bytes);
      return std::nullopt;
    }
    std::string text;
  } memory;
  report::BufferedWriter buffer(memory);
  EXPECT_FALSE(report::write_csv(tree, buffer).has_value());
  return memory.text;
}

// The stamps of this second and the next few, so that a file placed in the
// way is met whichever of them the export takes.
std::vector<std::string> coming_stamps() {
  std::vector<std::string> stamps;
  const auto now = report::local_now();
  for (int ahead = 0; ahead < 4; ++ahead) stamps.push_back(*report::file_stamp(now + std::chrono::seconds(ahead)));
  return stamps;
}

class ExportTest : public ::testing::Test {
 protected:
  ExportTest() {
    app->set_document_dir(documents_path());
    auto shared = scanner::make_shared_tree("/scan, root");
    scanner::ScanTree& tree = shared->tree;
    report_test::set_totals(tree.node(0), {.bytes = 3000, .files = 30, .dirs = 4});
    const auto a = add_dir(tree, 0, "a <b>", {.bytes = 2000, .files = 20, .dirs = 2, .denied = true});
    add_dir(tree, a, "a1", {.bytes = 1500, .files = 1});
    add_dir(tree, 0, "b", {.bytes = 1000, .done = false});
    add_dir(tree, a, "a2 \"q\"", {.timed_out = true});
    tree_state.latest = commands::LatestTree{4, shared};
  }

  std::string documents_path() const { return documents.path(); }
  scanner::ScanTree& tree() { return tree_state.latest->tree->tree; }
  shell::Result<std::string> run(std::uint64_t epoch = 4, std::string_view lang = "en") {
    return commands::export_scan_report(*app, epoch, lang, tree_state);
  }

  test_support::TempTree documents;
  std::shared_ptr<shell::fake::FakeApp> app = shell::fake::FakeApp::create();
  commands::TreeState tree_state;
  commands_test::LogCapture log{"zov_app::commands"};
};

TEST_F(ExportTest, WritesTheCsvAndHtmlUnderOneStampAndAnswersTheHtmlPath) {
  const std::string before = *report::file_stamp(report::local_now());
  const auto answer = run();
  const std::string after = *report::file_stamp(report::local_now());
  ASSERT_TRUE(answer) << answer.error();

  const std::regex name(R"(Vorntide-Report-(\d{8}-\d{6})\.html)");
  std::smatch found;
  const std::string html_name = fs::path(answer.value()).filename().string();
  ASSERT_TRUE(std::regex_match(html_name, found, name)) << html_name;
  const std::string stamp = found[1];
  EXPECT_GE(stamp, before);
  EXPECT_LE(stamp, after);
  const std::string csv_name = "Vorntide-Report-" + stamp + ".csv";
  EXPECT_EQ(answer.value(), platform::join_path(documents_path(), html_name));
  EXPECT_EQ(names_in(documents_path()), (std::set<std::string>{html_name, csv_name}));

  EXPECT_EQ(read_file(fs::path(documents_path()) / csv_name), csv_of(tree()));
  const std::string html = read_file(answer.value());
  EXPECT_THAT(html, StartsWith("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Vorntide Scan Report</title>"));
  EXPECT_THAT(html, ::testing::HasSubstr("<h2>Top 4 directories</h2>"));
  EXPECT_THAT(html, ::testing::HasSubstr("<td class=\"warn\">\u2026 in progress</td>"));
  EXPECT_THAT(log.lines(), ElementsAre(fmt::format("info report exported html={} csv={} dirs=4 denied=1",
                                                   answer.value(), platform::join_path(documents_path(), csv_name))));
}

TEST_F(ExportTest, ChineseLabelsForAnyLanguageButEn) {
  const auto answer = run(4, "de");
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_THAT(read_file(answer.value()), ::testing::HasSubstr("<title>Vorntide 扫描报告</title>"));
}

TEST_F(ExportTest, RefusalsComeInStepOrderAndLeaveNothingBehind) {
  const auto saved = tree_state.latest;
  const struct {
    bool resolver_fails;
    bool no_tree;
    std::uint64_t epoch;
    std::string message;
  } cases[] = {
      {true, true, 3, "无法定位文档目录: resolver says no"},
      {false, true, 3, "尚无扫描树（未开始扫描）"},
      {false, false, 3, "代次不匹配: 请求 3 当前 4"},
      {false, false, 18446744073709551615ull, "代次不匹配: 请求 18446744073709551615 当前 4"},
  };
  for (const auto& c : cases) {
    if (c.resolver_fails) app->set_document_dir(shell::Error{"resolver says no"});
    if (c.no_tree) tree_state.latest.reset();
    const auto answer = run(c.epoch);
    ASSERT_FALSE(answer) << c.message;
    EXPECT_EQ(answer.error(), c.message);
    EXPECT_THAT(names_in(documents_path()), IsEmpty()) << c.message;
    tree_state.latest = saved;
    app->set_document_dir(documents_path());
  }
  EXPECT_THAT(log.lines(), IsEmpty());
}

TEST_F(ExportTest, MissingDocumentsFolderFailsAtCreatingTheCsv) {
  app->set_document_dir(platform::join_path(documents_path(), "missing"));
  const auto answer = run();
  ASSERT_FALSE(answer);
  EXPECT_THAT(answer.error(), StartsWith("创建 CSV 失败: "));
  EXPECT_GT(answer.error().size(), std::string("创建 CSV 失败: ").size());
  EXPECT_THAT(names_in(documents_path()), IsEmpty());
  EXPECT_THAT(log.lines(), IsEmpty());
}

TEST_F(ExportTest, FailedHtmlWriteKeepsTheCompleteCsv) {
  // A folder where the HTML file should go cannot be replaced by a file.
  for (const auto& stamp : coming_stamps()) documents.dir("Vorntide-Report-" + stamp + ".html");
  const auto answer = run();
  ASSERT_FALSE(answer);
  EXPECT_THAT(answer.error(), StartsWith("写入 HTML 失败: "));
  std::vector<fs::path> tables;
  for (const auto& entry : fs::directory_iterator(documents_path())) {
    if (entry.path().extension() == ".csv") tables.push_back(entry.path());
  }
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(read_file(tables[0]), csv_of(tree()));
  EXPECT_THAT(log.lines(), IsEmpty());
}

TEST_F(ExportTest, FailedCsvWriteWritesNoHtml) {
#ifdef _WIN32
  GTEST_SKIP() << "needs /dev/full";
#else
  // Every write to /dev/full fails with "No space left on device".
  for (const auto& stamp : coming_stamps()) {
    fs::create_symlink("/dev/full", fs::path(documents_path()) / ("Vorntide-Report-" + stamp + ".csv"));
  }
  const auto answer = run();
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), "写入 CSV 失败: " + std::generic_category().message(ENOSPC));
  for (const auto& name : names_in(documents_path())) EXPECT_THAT(name, ::testing::EndsWith(".csv"));
  EXPECT_THAT(log.lines(), IsEmpty());
#endif
}

TEST_F(ExportTest, ASecondExportInTheSameSecondReplacesBothFiles) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    tree().node(0).sum_bytes = 3000;
    const auto first = run();
    tree().node(0).sum_bytes = 7777;
    const auto second = run();
    ASSERT_TRUE(first && second);
    if (first.value() != second.value()) continue;  // a second boundary fell between them
    EXPECT_EQ(names_in(documents_path()).size(), 2u);
    const std::string csv = read_file(fs::path(second.value()).replace_extension(".csv"));
    EXPECT_THAT(csv, ::testing::HasSubstr(",7777,"));
    EXPECT_THAT(csv, ::testing::Not(::testing::HasSubstr(",3000,")));
    EXPECT_THAT(read_file(second.value()), ::testing::HasSubstr(">7.6 KB<"));
    return;
  }
  FAIL() << "no two exports within one second";
}

TEST_F(ExportTest, TenThousandLevelsDeepExport) {
  auto deep = scanner::make_shared_tree("R");
  const auto deepest = report_test::add_chain(deep->tree, 10000);
  tree_state.latest = commands::LatestTree{5, deep};
  const auto answer = run(5);
  ASSERT_TRUE(answer) << answer.error();
  const fs::path csv = fs::path(answer.value()).replace_extension(".csv");
  const std::string last_line = deep->tree.path_of(deepest) + ",1,0,0,true,false,false\n";
  std::ifstream in(csv, std::ios::binary);
  in.seekg(-static_cast<std::streamoff>(last_line.size() + 1), std::ios::end);
  std::string tail(last_line.size() + 1, '\0');
  in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
  EXPECT_EQ(tail, "\n" + last_line);
  EXPECT_THAT(read_file(answer.value()), ::testing::HasSubstr("<td>Directories visited</td><td class=\"num\">10000</td>"));
}

TEST(ExportThroughRouter, AnswersThePathOfTheHtmlFile) {
  commands_test::StatesApp s;
  test_support::TempTree documents;
  s.app->set_document_dir(documents.path());
  s.trees->latest = commands::LatestTree{2, scanner::make_shared_tree("/data")};
  const auto route = [](shell::Invocation& call) { return commands::route(call); };
  const auto answered = s.app->invoke(route, "export_scan_report", {{"epoch", 2}, {"lang", "zh"}});
  const auto answer = answered->wait();
  ASSERT_TRUE(answer && *answer) << (answer ? answer->error() : "no answer");
  const std::string path = answer->value().get<std::string>();
  EXPECT_TRUE(fs::is_regular_file(path)) << path;
  EXPECT_TRUE(fs::is_regular_file(fs::path(path).replace_extension(".csv"))) << path;

  const auto refused = s.app->invoke(route, "export_scan_report", {{"epoch", 1}, {"lang", "zh"}})->wait();
  ASSERT_TRUE(refused && !*refused);
  EXPECT_EQ(refused->error(), "代次不匹配: 请求 1 当前 2");
}

}  // namespace
