// Records from other threads race `init`. The log is set up once per
// process, so each round runs in a fresh child process.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "vy_kit/logging/logging.h"

namespace {

namespace fs = std::filesystem;
namespace logging = vy_kit::logging;

constexpr int kRounds = 40;
constexpr int kRacingThreads = 3;
constexpr const char* kTargets[] = {"zov_app",        "zov_app::scan",    "zov_app::commands", "zov_app::tray_menu",
                                    "zov_app::focus", "zov_app::logging", "frontend"};

// Starts threads that log to every program target, lets them run into
// `init`, and ends the process with 0 unless something aborted it first.
[[noreturn]] void race_init(const std::string& dir) {
  std::atomic<int> ready{0};
  std::atomic<bool> done{false};
  std::vector<std::thread> threads;
  for (int i = 0; i < kRacingThreads; ++i) {
    threads.emplace_back([&] {
      ++ready;
      while (!done.load()) {
        for (const char* target : kTargets) logging::forward_record(spdlog::level::info, target, "racing");
      }
    });
  }
  while (ready.load() < kRacingThreads) std::this_thread::yield();
  logging::init(dir, "vorntide", "zov_app=info,frontend=info,zov_app::scan=info");
  done = true;
  for (std::thread& thread : threads) thread.join();
  std::_Exit(0);
}

TEST(LoggingInitRace, RecordsFromOtherThreadsDuringInitNeverEndTheProcess) {
  const fs::path dir = fs::current_path() / "logging_init_race";
  fs::remove_all(dir);
  for (int round = 0; round < kRounds; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) race_init(dir.string());
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "round " << round
        << (WIFSIGNALED(status) ? " ended by signal " + std::to_string(WTERMSIG(status))
                                : " exit code " + std::to_string(WEXITSTATUS(status)));
  }
  fs::remove_all(dir);
}

}  // namespace
