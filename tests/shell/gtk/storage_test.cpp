// Local storage of the pages survives a restart of the program: two runs in
// two processes with the same HOME.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/process/executable_path.h"
#include "platform/process/posix/run_program.h"
#include "test_shell.h"

namespace gtk_test {
namespace {

constexpr const char* kReportVariable = "VORNTIDE_GTK_STORAGE_REPORT";

// One run of the program; writes what its page found into the report file.
TEST(GtkStorageRun, DISABLED_OneRun) {
  const char* report_file = std::getenv(kReportVariable);
  ASSERT_NE(report_file, nullptr);
  TestShell shell({page_window("main", "storage.html")});
  ASSERT_EQ(shell.run().value(), 0);
  std::ofstream(report_file) << shell.report_of("main")["found"].dump();
}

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

  EXPECT_EQ(run_once(report_file), "null");
  EXPECT_EQ(run_once(report_file), "\"kept\"");
}

}  // namespace
}  // namespace gtk_test
