// One running instance: a second launch hands its arguments and working
// folder to the running one and ends with exit code 0 while being built.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/process/posix/run_program.h"
#include "platform/process/process.h"
#include "shell/gtk/backend.h"
#include "test_shell.h"

namespace gtk_test {
namespace {

struct SecondLaunch {
  std::mutex mutex;
  std::vector<std::string> args;  // guarded by mutex
  std::string cwd;                // guarded by mutex
  bool on_loop_thread = false;    // guarded by mutex
  bool received = false;          // guarded by mutex
};

shell::Builder single_instance_builder(SecondLaunch& launch) {
  shell::Builder builder;
  builder.single_instance(
      [&launch](const shell::AppHandle& app, const std::vector<std::string>& args, const std::string& cwd) {
        std::lock_guard lock(launch.mutex);
        launch.args = args;
        launch.cwd = cwd;
        launch.on_loop_thread = app->on_event_loop_thread();
        launch.received = true;
      });
  return builder;
}

// The second launch: building the application must end the process.
TEST(GtkSecondLaunch, DISABLED_HandsOver) {
  SecondLaunch unused;
  auto built = shell::gtk::backend()(single_instance_builder(unused), test_config({}));
  ADD_FAILURE() << "the second launch was built: " << (built ? std::string("no error") : built.error());
}

TEST(GtkSingleInstance, SecondLaunchHandsItsArgumentsToTheRunningInstance) {
  TestShell shell({});
  SecondLaunch launch;
  shell.builder = single_instance_builder(launch);
  std::optional<int> second_exit;
  shell.builder.setup([&](const shell::AppHandle& app) -> shell::Status {
    std::thread([&, app] {
      const platform::ProgramRun run = platform::run_program(
          platform::executable_path()->string(),
          {"--gtest_also_run_disabled_tests", "--gtest_filter=GtkSecondLaunch.DISABLED_HandsOver", "extra argument"});
      second_exit = run.exit_code;
      eventually([&] {
        std::lock_guard lock(launch.mutex);
        return launch.received;
      });
      app->request_exit(0);
    }).detach();
    return {};
  });

  ASSERT_EQ(shell.run().value(), 0);

  EXPECT_EQ(second_exit, 0);
  std::lock_guard lock(launch.mutex);
  ASSERT_TRUE(launch.received);
  EXPECT_THAT(launch.args,
              ::testing::ElementsAre("--gtest_also_run_disabled_tests",
                                     "--gtest_filter=GtkSecondLaunch.DISABLED_HandsOver", "extra argument"));
  EXPECT_EQ(launch.cwd, std::filesystem::current_path().string());
  EXPECT_TRUE(launch.on_loop_thread);
}

}  // namespace
}  // namespace gtk_test
