#pragma once
// The tray menu against the fake shell: a runtime whose clock the test sets,
// whose sleeps are recorded and return at once, and whose threads the test
// joins; the log lines of the tray menu's targets.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "log_capture.h"
#include "shell/fake/fake_app.h"
#include "vy_kit/tray_menu/tray_menu.h"

namespace vy_kit_test {

class FakeRuntime {
 public:
  // Puts itself in place of the system's runtime.
  FakeRuntime();
  // Joins the threads and puts the system's runtime back.
  ~FakeRuntime();
  FakeRuntime(const FakeRuntime&) = delete;
  FakeRuntime& operator=(const FakeRuntime&) = delete;

  void set_now(std::int64_t ms) { now_.store(ms); }
  // Runs `action` inside every sleep of `duration`, on the sleeping thread.
  void during_sleep(std::chrono::milliseconds duration, std::function<void()> action);
  // Thread starts after the first `count` throw as when no thread can be had.
  void fail_starts_after(int count);

  std::vector<std::chrono::milliseconds> sleeps() const;
  int started() const;
  // Joins every thread started so far, and those they start.
  void join_threads();

 private:
  void sleep(std::chrono::milliseconds duration);
  void start(std::function<void()> body);

  std::atomic<std::int64_t> now_{0};
  mutable std::mutex mutex_;
  // All below guarded by mutex_.
  std::map<std::chrono::milliseconds, std::function<void()>> sleep_actions_;
  std::vector<std::chrono::milliseconds> sleeps_;
  std::vector<std::thread> threads_;
  int started_ = 0;
  int start_limit_ = -1;
};

vy_kit::tray_menu::TrayMenuConfig program_config();

class TrayTest : public ::testing::Test {
 protected:
  TrayTest();
  ~TrayTest() override;

  // The window as the program builds it.
  std::shared_ptr<shell::fake::FakeWindow> build_window();
  std::shared_ptr<shell::fake::FakeWindow> window_now() const;

  vy_kit::tray_menu::TrayMenuConfig config = program_config();
  std::shared_ptr<shell::fake::FakeApp> app = shell::fake::FakeApp::create();
  commands_test::LogCapture tray_log{"zov_app::tray_menu"};
  commands_test::LogCapture focus_log{"zov_app::focus"};
  commands_test::LogCapture panic_log{"zov_app::logging"};
  FakeRuntime runtime;
};

// The test's monitor: 1920 x 1080 at the origin, scale 1.
shell::Monitor full_hd();

}  // namespace vy_kit_test
