/*
 * Runs the scan report export against temporary folders and checks the files, the answer and the
 * log lines it leaves. The fixture cases share a small tree at epoch 4 and a fake app whose
 * document folder is temporary; a case alters one of these, exports, and may compare the CSV with
 * one built in memory from the same tree. File names carry a stamp to the second, so several cases
 * allow for the clock moving on. Outside Windows, the last cases start this same program again,
 * kill it during an export and look at what remains.
 */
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
#ifndef _WIN32
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#endif

#include "command_fixture.h"
#include "commands/export_report.h"
#include "commands/router.h"
#include "commands/states.h"
#include "log_capture.h"
#include "platform/files/paths.h"
#include "platform/process/process.h"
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

// Binary mode keeps the bytes as they are, so comparisons are exact. A file that cannot be opened
// gives an empty string, so a missing report shows up as a failed comparison and not as an
// exception.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A set, because directory iteration has no fixed order. Hidden names are included, so an exact
// comparison also catches temporary files that were left behind.
std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// Builds the expected table by running write_csv into a string. The text is copied out while the
// buffer still exists, so it is complete only if write_csv has flushed the buffer before it
// returns.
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
  // Covers four seconds: a call at 10:10:10 gives the stamps of seconds 10, 11, 12 and 13. An
  // export that takes its stamp later than that misses whatever was placed in its way.
  std::vector<std::string> stamps;
  const auto now = report::local_now();
  for (int ahead = 0; ahead < 4; ++ahead) stamps.push_back(*report::file_stamp(now + std::chrono::seconds(ahead)));
  return stamps;
}

// Each case gets a new folder, app and tree, so a case may change them freely. The log capture
// starts with the fixture, which lets a case compare all captured lines with exactly what it
// expects.
class ExportTest : public ::testing::Test {
 protected:
  ExportTest() {
    app->set_document_dir(documents_path());
    // The comma in the root name, and the angle brackets and quotes in the folder names below, are
    // characters with a meaning in CSV or HTML.
    auto shared = scanner::make_shared_tree("/scan, root");
    scanner::ScanTree& tree = shared->tree;
    // These totals are set by hand, not summed from the folders added below. They agree where it
    // matters: 2000 and 1000 bytes make 3000, and the four folders match the 4 dirs. Keep them in
    // step when adding a folder.
    report_test::set_totals(tree.node(0), {.bytes = 3000, .files = 30, .dirs = 4});
    const auto a = add_dir(tree, 0, "a <b>", {.bytes = 2000, .files = 20, .dirs = 2, .denied = true});
    add_dir(tree, a, "a1", {.bytes = 1500, .files = 1});
    add_dir(tree, 0, "b", {.bytes = 1000, .done = false});
    add_dir(tree, a, "a2 \"q\"", {.timed_out = true});
    tree_state.latest = commands::LatestTree{4, shared};
  }

  std::string documents_path() const { return documents.path(); }
  scanner::ScanTree& tree() { return tree_state.latest->tree->tree; }
  // The default epoch is that of the fixture's tree, so a plain run() is accepted; another number
  // makes the request stale.
  shell::Result<std::string> run(std::uint64_t epoch = 4, std::string_view lang = "en") {
    return commands::export_scan_report(*app, epoch, lang, tree_state);
  }

  test_support::TempTree documents;
  std::shared_ptr<shell::fake::FakeApp> app = shell::fake::FakeApp::create();
  commands::TreeState tree_state;
  commands_test::LogCapture log{"zov_app::commands"};
};

TEST_F(ExportTest, WritesTheCsvAndHtmlUnderOneStampAndAnswersTheHtmlPath) {
  // The export reads the clock itself, so its stamp is bracketed by one taken before and one
  // after. The stamps have a fixed width with the date first, so comparing them as strings
  // compares them as times.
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
  // The exact set proves that both files share one stamp and that no temporary file stays next to
  // them.
  EXPECT_EQ(names_in(documents_path()), (std::set<std::string>{html_name, csv_name}));

  EXPECT_EQ(read_file(fs::path(documents_path()) / csv_name), csv_of(tree()));
  const std::string html = read_file(answer.value());
  EXPECT_THAT(html,
              StartsWith("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Vorntide Scan Report</title>"));
  EXPECT_THAT(html, ::testing::HasSubstr("<h2>Top 4 directories</h2>"));
  // Folder b was added with done = false, which is what puts the warning cell in the table.
  EXPECT_THAT(html, ::testing::HasSubstr("<td class=\"warn\">\u2026 in progress</td>"));
  EXPECT_THAT(log.lines(), ElementsAre(fmt::format("info report exported html={} csv={} dirs=4 denied=1",
                                                   answer.value(), platform::join_path(documents_path(), csv_name))));
}

TEST_F(ExportTest, ChineseLabelsForAnyLanguageButEn) {
  const auto answer = run(4, "de");
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_THAT(read_file(answer.value()), ::testing::HasSubstr("<title>Vorntide 扫描报告</title>"));
}

// The first case has all three faults at once, the second two, the rest one. The message that wins
// therefore shows the order of the checks: document folder, then tree, then epoch. The largest
// 64-bit value must print in full, not as a negative number.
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
    // Both faults are undone after each round, otherwise the next case would still hit the earlier
    // refusal.
    tree_state.latest = saved;
    app->set_document_dir(documents_path());
  }
  EXPECT_THAT(log.lines(), IsEmpty());
}

TEST_F(ExportTest, MissingDocumentsFolderIsCreatedWithItsParents) {
  // Neither "no" nor "Documents" exists yet, so two levels have to be created.
  const std::string missing = platform::join_path(platform::join_path(documents_path(), "no"), "Documents");
  app->set_document_dir(missing);
  const auto answer = run();
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ(fs::path(answer.value()).parent_path(), fs::path(missing));
  EXPECT_EQ(names_in(missing).size(), 2u);
  EXPECT_EQ(read_file(fs::path(answer.value()).replace_extension(".csv")), csv_of(tree()));
}

TEST_F(ExportTest, DocumentsFolderThatCannotBeCreatedFailsAtCreatingTheCsv) {
  // A regular file stands where a parent folder is needed, so creating "Documents" below it fails
  // whatever the user's permissions are.
  documents.file("a file", 1);
  app->set_document_dir(platform::join_path(documents.path("a file"), "Documents"));
  const auto answer = run();
  ASSERT_FALSE(answer);
  EXPECT_THAT(answer.error(), StartsWith("创建 CSV 失败: "));
  // Something must follow the prefix: the cause of the failure belongs to the message.
  EXPECT_GT(answer.error().size(), std::string("创建 CSV 失败: ").size());
  EXPECT_THAT(names_in(documents_path()), ElementsAre("a file"));
  EXPECT_THAT(log.lines(), IsEmpty());
}

TEST_F(ExportTest, FailedHtmlWriteKeepsTheCompleteCsv) {
  // A folder where the HTML file should go cannot be replaced by a file.
  for (const auto& stamp : coming_stamps()) documents.dir("Vorntide-Report-" + stamp + ".html");
  const auto answer = run();
  ASSERT_FALSE(answer);
  EXPECT_THAT(answer.error(), StartsWith("写入 HTML 失败: "));
  // The stamp taken by the export is not known here, because a failed run answers no path. The CSV
  // is therefore found by its extension; the blocking folders end in ".html" and are passed over.
  std::vector<fs::path> tables;
  for (const auto& entry : fs::directory_iterator(documents_path())) {
    if (entry.path().extension() == ".csv") tables.push_back(entry.path());
  }
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(read_file(tables[0]), csv_of(tree()));
  // Partial files begin with a dot, so this prefix check also shows that the failed HTML left none
  // behind.
  for (const auto& name : names_in(documents_path())) EXPECT_THAT(name, StartsWith("Vorntide-Report-"));
  EXPECT_THAT(log.lines(), IsEmpty());
}

TEST_F(ExportTest, FailedCsvWriteLeavesNoReportBehind) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a file size limit";
#else
  // Writes beyond the limit fail with "File too large".
  struct sigaction ignore {};
  // By default SIGXFSZ ends the process. With the signal ignored, the write returns EFBIG instead,
  // and the export can report it.
  ignore.sa_handler = SIG_IGN;
  struct sigaction saved_action {};
  ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &saved_action), 0);
  rlimit saved_limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved_limit), 0);
  // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be set
  // again without privileges. The limit holds for the whole process, which is why it is lifted
  // right after the run, before any result is checked.
  rlimit limit = saved_limit;
  limit.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  const auto answer = run();
  ::setrlimit(RLIMIT_FSIZE, &saved_limit);
  ::sigaction(SIGXFSZ, &saved_action, nullptr);
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), "写入 CSV 失败: " + std::generic_category().message(EFBIG));
  EXPECT_THAT(names_in(documents_path()), IsEmpty()) << "neither a partial table nor a temporary file stays";
  EXPECT_THAT(log.lines(), IsEmpty());
#endif
}

// The root's total changes between the two runs, so the content tells which run wrote a file. No
// other folder has 3000 bytes, so finding ",3000," would mean old data survived. In the HTML, 7777
// / 1024 is 7.59, shown as 7.6 KB.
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

// The hidden name a report file is written under, with a token of 16 hex digits.
std::string partial_of(const std::string& name) { return "." + name + ".0123456789abcdef.part"; }

// Moves the last write time into the past, so a file looks old without any waiting.
void set_age(const fs::path& path, std::chrono::minutes age) {
  fs::last_write_time(path, fs::file_time_type::clock::now() - age);
}

// Removal needs both a matching hidden name and enough age. The first group has both, the second
// is as old but has other names, and the last file has a matching name but was just written. An
// hour counts as old enough.
TEST_F(ExportTest, PartialReportsLeftByExportsThatNeverEndedAreRemovedAtTheNextExport) {
  const std::string stale[] = {
      partial_of("Vorntide-Report-20240101-101010.csv"),
      partial_of("Vorntide-Report-20240101-101010.html"),
      partial_of("Vorntide-Report-export.csv"),
  };
  const std::string kept_old[] = {
      "Vorntide-Report-20240101-101010.csv",  // finished reports
      "Vorntide-Report-20240101-101010.html",
      partial_of("Vorntide-Report-notes.csv"),  // not a report's name
      partial_of("Vorntide-Report-20240101-101010.txt"),
      partial_of("Other-Report-20240101-101010.csv"),
      partial_of("notes.txt"),
      ".hidden",
  };
  // Being written by an export of another instance of the program.
  const std::string being_written = partial_of("Vorntide-Report-20240101-101011.csv");
  for (const auto& name : stale) documents.file(name, 10);
  for (const auto& name : kept_old) documents.file(name, 10);
  documents.file(being_written, 10);
  // Ages everything except the file being written, so that its age alone sets it apart from the
  // stale ones.
  for (const auto& name : names_in(documents_path())) {
    if (name != being_written) set_age(fs::path(documents_path()) / name, std::chrono::minutes(60));
  }

  const auto answer = run();
  ASSERT_TRUE(answer) << answer.error();
  std::set<std::string> expected(std::begin(kept_old), std::end(kept_old));
  expected.insert(being_written);
  expected.insert(fs::path(answer.value()).filename().string());
  expected.insert(fs::path(answer.value()).replace_extension(".csv").filename().string());
  EXPECT_EQ(names_in(documents_path()), expected);
  // The one line is that of the export itself; removing the stale files logs nothing at this
  // target.
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(ExportTest, TenThousandLevelsDeepExport) {
  auto deep = scanner::make_shared_tree("R");
  // A chain with one folder per level, so any walk that recursed per level would go 10000 calls
  // deep. Each row holds a full path, so the table grows with the square of the depth.
  const auto deepest = report_test::add_chain(deep->tree, 10000);
  tree_state.latest = commands::LatestTree{5, deep};
  const auto answer = run(5);
  ASSERT_TRUE(answer) << answer.error();
  const fs::path csv = fs::path(answer.value()).replace_extension(".csv");
  const std::string last_line = deep->tree.path_of(deepest) + ",1,0,0,true,false,false\n";
  std::ifstream in(csv, std::ios::binary);
  // Reads only the end of the file. The extra byte is the newline of the row before, which proves
  // that the deepest folder's row starts there. The size is cast to a signed type before the
  // minus, since negating an unsigned size would wrap.
  in.seekg(-static_cast<std::streamoff>(last_line.size() + 1), std::ios::end);
  std::string tail(last_line.size() + 1, '\0');
  in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
  EXPECT_EQ(tail, "\n" + last_line);
  EXPECT_THAT(read_file(answer.value()),
              ::testing::HasSubstr("<td>Directories visited</td><td class=\"num\">10000</td>"));
}

// Sends the command by name with JSON arguments, so the router's lookup and argument reading are
// covered too, not just the export function.
TEST(ExportThroughRouter, AnswersThePathOfTheHtmlFile) {
  commands_test::StatesApp s;
  test_support::TempTree documents;
  s.app->set_document_dir(documents.path());
  s.trees->latest = commands::LatestTree{2, scanner::make_shared_tree("/data")};
  const auto route = [](shell::Invocation& call) { return commands::route(call); };
  const auto answered = s.app->invoke(route, "export_scan_report", {{"epoch", 2}, {"lang", "zh"}});
  const auto answer = answered->wait();
  // Two layers are checked: whether an answer came at all, and whether that answer is a success.
  // The refusal below has the first without the second.
  ASSERT_TRUE(answer && *answer) << (answer ? answer->error() : "no answer");
  const std::string path = answer->value().get<std::string>();
  EXPECT_TRUE(fs::is_regular_file(path)) << path;
  EXPECT_TRUE(fs::is_regular_file(fs::path(path).replace_extension(".csv"))) << path;

  const auto refused = s.app->invoke(route, "export_scan_report", {{"epoch", 1}, {"lang", "zh"}})->wait();
  ASSERT_TRUE(refused && !*refused);
  EXPECT_EQ(refused->error(), "代次不匹配: 请求 1 当前 2");
}

#ifndef _WIN32
// A tree whose table is tens of megabytes: long paths below a deep chain.
std::shared_ptr<scanner::SharedTree> big_tree() {
  auto big = scanner::make_shared_tree("/big");
  const auto deepest = report_test::add_chain(big->tree, 400);
  // Every row repeats the path of the whole chain. At two characters a level, 400 levels make 800
  // characters, so 40000 rows come to about 32 million bytes, which gives the kill time to land
  // during the writing.
  for (int i = 0; i < 40000; ++i) add_dir(big->tree, deepest, fmt::format("folder-{:08}", i), {.bytes = 1});
  return big;
}

// The search starts before the final newline, so "a\nb\n" gives "b\n". Text cut off in the middle
// of a row gives that fragment, which then differs from the complete last row.
std::string last_line_of(const std::string& text) {
  const std::size_t start = text.rfind('\n', text.size() - 2);
  return text.substr(start == std::string::npos ? 0 : start + 1);
}

// Run by the test below in a process of its own, which it kills midway.
TEST(ExportKilled, DISABLED_ExportsABigTree) {
  // The folder comes through the environment, so the variable must be set before this test is run;
  // a null pointer cannot become a string.
  const auto app = shell::fake::FakeApp::create();
  app->set_document_dir(std::string(std::getenv("VT_EXPORT_DOCUMENTS")));
  commands::TreeState tree_state;
  tree_state.latest = commands::LatestTree{1, big_tree()};
  EXPECT_TRUE(commands::export_scan_report(*app, 1, "en", tree_state));
}

// Runs the export above in a process of its own and kills it as soon as the
// first report bytes reach the disk.
void kill_an_export_midway(const test_support::TempTree& documents) {
  ::setenv("VT_EXPORT_DOCUMENTS", documents.path().c_str(), 1);
  // The child is this same test program, with a filter that picks the one disabled test.
  const std::string program = platform::executable_path()->string();
  std::vector<std::string> arguments = {program, "--gtest_also_run_disabled_tests",
                                        "--gtest_filter=ExportKilled.DISABLED_ExportsABigTree"};
  // The pointers lead into the strings of arguments, so that vector must stay unchanged until the
  // spawn. The list has to end with a null pointer.
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = -1;
  // A failed ASSERT returns from this helper only, so callers wrap it in ASSERT_NO_FATAL_FAILURE
  // to stop as well.
  ASSERT_EQ(::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);

  const bool writing = commands_test::eventually(
      [&] {
        for (const auto& entry : fs::directory_iterator(documents.root())) {
          // The child may rename or remove a file between the listing and the size query. The
          // error code keeps that from throwing, and it has to be tested too, because a failed
          // query returns the largest value, which is above 0.
          std::error_code error;
          if (entry.file_size(error) > 0 && !error) return true;
        }
        return false;
      },
      std::chrono::seconds(60));
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  // The child is killed and reaped before these checks, so a failure leaves no process running. An
  // export that finished first exits normally and is reported here, as it would prove nothing
  // about being cut off.
  ASSERT_TRUE(writing) << "the export wrote nothing";
  ASSERT_TRUE(WIFSIGNALED(status)) << "the export ended before it was killed";
}

// A report file is whole or absent, however the export ends.
TEST(ExportKilled, ReportNamesNeverHoldAPartialReport) {
  test_support::TempTree documents;
  // The tree is built the same way on each call, so this row is also the last one of the child's
  // table.
  const std::string csv_last_line = last_line_of(csv_of(big_tree()->tree));
  ASSERT_NO_FATAL_FAILURE(kill_an_export_midway(documents));

  for (const auto& name : names_in(documents.root())) {
    // Hidden partial files are expected after the kill; only files under a final name have to be
    // whole.
    if (!name.starts_with("Vorntide-Report-")) continue;
    const std::string text = read_file(documents.root() / name);
    if (name.ends_with(".csv")) EXPECT_EQ(last_line_of(text), csv_last_line) << name << " is cut short";
    if (name.ends_with(".html")) EXPECT_THAT(text, ::testing::EndsWith("</html>")) << name << " is cut short";
  }
}

TEST(ExportKilled, ALaterExportRemovesThePartialReportLeftBehind) {
  test_support::TempTree documents;
  ASSERT_NO_FATAL_FAILURE(kill_an_export_midway(documents));
  // At least one hidden file must exist before the second export, or the final check would pass
  // without anything having been removed. The files are then aged, as a fresh partial could belong
  // to a running export.
  std::set<std::string> left_behind;
  for (const auto& name : names_in(documents.root())) {
    if (name.starts_with(".")) left_behind.insert(name);
  }
  ASSERT_THAT(left_behind, ::testing::Not(IsEmpty())) << "the killed export left no partial report";
  // The crash happened an hour ago.
  for (const auto& name : names_in(documents.root())) set_age(documents.root() / name, std::chrono::minutes(60));

  const auto app = shell::fake::FakeApp::create();
  app->set_document_dir(documents.path());
  commands::TreeState tree_state;
  tree_state.latest = commands::LatestTree{1, scanner::make_shared_tree("/small")};
  const auto answer = commands::export_scan_report(*app, 1, "en", tree_state);
  ASSERT_TRUE(answer) << answer.error();
  // Only the prefix is checked, not the exact set, since the killed export may already have
  // finished its CSV.
  for (const auto& name : names_in(documents.root())) EXPECT_THAT(name, StartsWith("Vorntide-Report-"));
}
#endif

}  // namespace
