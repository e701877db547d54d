// The page's process.relaunch(): the claim ends, the program file starts again
// with this run's arguments, and the run ends with exit code 0.
#include <gtest/gtest.h>

#include "platform/process/relaunch.h"
#include "program_starts.h"
#include "shell/permissions.h"
#include "test_shell.h"

namespace gtk_test {
namespace {

using Json = nlohmann::json;

// The page's restart needs both the service and the grant. The single instance provides the claim
// whose release is recorded, and the starter takes the place of a real program start. It points
// back to `starts`, which must outlive the run.
void prepare(TestShell& shell, ProgramStarts& starts) {
  shell.builder.process().single_instance([](const auto&, const auto&, const auto&) {});
  shell.config.grant.operations.emplace_back(shell::permissions::kProcessRestart);
  shell.options.start_program = starts.starter();
}

TEST(GtkRestart, StartsTheProgramAgainWithItsArgumentsAfterTheClaimEndsThenExitsWithZero) {
  TestShell shell({page_window("main", "restart.html")});
  ProgramStarts starts(shell.config.identifier);
  prepare(shell, starts);

  ASSERT_EQ(shell.run().value(), 0);

  // No report came in, so the exit code 0 stems from the restart and not from a completed report
  // count.
  EXPECT_TRUE(shell.reports().empty());
  const std::vector<ProgramStart> started = starts.starts();
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].program, platform::own_program_file().value());
  EXPECT_EQ(started[0].arguments, platform::own_arguments().value());
  EXPECT_TRUE(started[0].claim_released);
}

TEST(GtkRestart, FailedStartRejectsThePagesCallAndTheRunGoesOn) {
  TestShell shell({page_window("main", "restart.html")});
  // A returned string is the start's error; an empty optional means success.
  ProgramStarts starts(shell.config.identifier, [](const auto&, const auto&) { return std::string("no such file"); });
  prepare(shell, starts);

  ASSERT_EQ(shell.run().value(), 0);

  EXPECT_EQ(shell.report_of("main"), (Json{{"restart", "cannot restart: no such file"}}));
  // The failed start was recorded too, and was not tried again.
  EXPECT_EQ(starts.starts().size(), 1u);
}

}  // namespace
}  // namespace gtk_test
