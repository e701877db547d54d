// The run of the real backend: the orderly exit, the paths, a failed setup,
// and local storage of the pages that survives a restart of the program (two
// runs in two processes with the same HOME).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/process/posix/run_program.h"
#include "platform/process/process.h"
#include "test_shell.h"

namespace gtk_test {
namespace {

// Carries the report file's path from the test to the child process through the environment.
constexpr const char* kReportVariable = "VORNTIDE_GTK_STORAGE_REPORT";

// One run of the program; writes what its page found into the report file.
TEST(GtkStorageRun, DISABLED_OneRun) {
  const char* report_file = std::getenv(kReportVariable);
  ASSERT_NE(report_file, nullptr);
  TestShell shell({page_window("main", "storage.html")});
  ASSERT_EQ(shell.run().value(), 0);
  // dump writes JSON text, so a null stays the word null and a string keeps its quotes. The
  // temporary stream closes at the end of the statement, leaving the file complete before the
  // process ends.
  std::ofstream(report_file) << shell.report_of("main")["found"].dump();
}

// Starts this same test program again with only the disabled run selected, so each call is a fresh
// process, then returns the first line of its report. A report that can't be opened gives an empty
// string.
std::string run_once(const std::string& report_file) {
  const auto program = platform::executable_path();
  EXPECT_TRUE(program.has_value());
  const platform::ProgramRun run = platform::run_program(
      program->string(), {"--gtest_also_run_disabled_tests", "--gtest_filter=GtkStorageRun.DISABLED_OneRun"});
  EXPECT_EQ(run.exit_code, 0) << run.error.value_or("");
  std::ifstream in(report_file);
  std::string found;
  std::getline(in, found);
  return found;
}

TEST(GtkStorage, LocalStorageSurvivesARestart) {
  const std::string report_file = std::string(std::getenv("HOME")) + "/storage-report";
  ASSERT_EQ(setenv(kReportVariable, report_file.c_str(), 1), 0);

  // The first run needs a HOME with no stored value yet; the second must find what the first run's
  // page left behind.
  EXPECT_EQ(run_once(report_file), "null");
  EXPECT_EQ(run_once(report_file), "\"kept\"");
}

TEST(GtkRun, RequestedExitReportsRunEventsAndReturnsTheCode) {
  TestShell shell({page_window("main", "blank.html")});
  std::atomic<int> setups = 0;
  shell.builder.setup([&setups](const shell::AppHandle& app) -> shell::Status {
    ++setups;
    EXPECT_NE(app->get_window("main"), nullptr) << "configured windows exist before the setup step";
    // The thread holds its own copy of the handle, because app is a reference that may be gone by
    // the time the thread runs.
    std::thread([app] { app->request_exit(3); }).detach();
    return {};
  });

  const shell::Result<int> code = shell.run();

  ASSERT_TRUE(code.ok()) << code.error();
  EXPECT_EQ(code.value(), 3);
  EXPECT_EQ(setups.load(), 1);
  const auto events = shell.run_events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, shell::RunEventKind::ExitRequested);
  EXPECT_EQ(events[0].exit_code, 3);
  EXPECT_EQ(events[1].kind, shell::RunEventKind::Exit);
}

TEST(GtkRun, PathsAreThePerUserLogFolderAndTheDocumentsFolder) {
  TestShell shell({});
  const std::string home = std::getenv("HOME");
  check_after_setup(shell, [&home](const shell::AppHandle& app) {
    EXPECT_EQ(app->app_log_dir().value(), home + "/.local/share/com.vorntide.gtktest/logs");
    EXPECT_EQ(app->document_dir().value(), home + "/Documents") << "XDG's default without a user-dirs file";
  });

  ASSERT_EQ(shell.run().value(), 0);
}

TEST(GtkRun, SetupErrorEndsTheRunAndLaterPostsAreRefused) {
  TestShell shell({page_window("main", "blank.html")});
  shell::AppHandle app;
  shell.builder.setup([&app](const shell::AppHandle& handle) -> shell::Status {
    // The copy outlives the run, so the post below reaches an application whose run has ended and
    // must get an error back.
    app = handle;
    return shell::Error{"no tray"};
  });

  const shell::Result<int> code = shell.run();

  ASSERT_FALSE(code.ok());
  EXPECT_EQ(code.error(), "no tray");
  ASSERT_NE(app, nullptr);
  EXPECT_FALSE(app->post([] {}).ok());
  // After a failed setup not even Exit is reported, unlike a run ended by request_exit.
  EXPECT_TRUE(shell.run_events().empty());
}

}  // namespace
}  // namespace gtk_test
