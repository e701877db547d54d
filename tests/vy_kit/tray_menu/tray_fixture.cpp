/*
 * Puts fakes in place of the clock, sleep and thread start of the tray menu, and supplies the
 * window set-up that tests share. The clock gives a stored value, sleeps are noted and return
 * without waiting, and bodies run on real threads kept for joining. These threads call back into
 * the same object, so a mutex guards its lists and counters.
 */
#include "tray_fixture.h"

#include <cerrno>
#include <system_error>

#include "vy_kit/tray_menu/tray_menu_runtime.h"

namespace vy_kit_test {

namespace tray_menu = vy_kit::tray_menu;

FakeRuntime::FakeRuntime() {
  tray_menu::set_runtime(tray_menu::Runtime{
      [this] { return now_.load(); },
      [this](std::chrono::milliseconds duration) { sleep(duration); },
      [this](std::function<void()> body) { start(std::move(body)); },
  });
}

FakeRuntime::~FakeRuntime() {
  // The threads must end first, since the installed functions they call point to this object.
  join_threads();
  tray_menu::set_runtime(tray_menu::system_runtime());
}

void FakeRuntime::during_sleep(std::chrono::milliseconds duration, std::function<void()> action) {
  std::lock_guard lock(mutex_);
  sleep_actions_[duration] = std::move(action);
}

void FakeRuntime::fail_starts_after(int count) {
  std::lock_guard lock(mutex_);
  start_limit_ = count;
}

std::vector<std::chrono::milliseconds> FakeRuntime::sleeps() const {
  std::lock_guard lock(mutex_);
  return sleeps_;
}

int FakeRuntime::started() const {
  std::lock_guard lock(mutex_);
  return started_;
}

void FakeRuntime::join_threads() {
  // A running body may start further threads, so this repeats until the list is empty. Joining is
  // done without the mutex, which those threads need.
  for (;;) {
    std::vector<std::thread> running;
    {
      std::lock_guard lock(mutex_);
      running.swap(threads_);
    }
    if (running.empty()) return;
    for (std::thread& thread : running) thread.join();
  }
}

void FakeRuntime::sleep(std::chrono::milliseconds duration) {
  std::function<void()> action;
  {
    std::lock_guard lock(mutex_);
    sleeps_.push_back(duration);
    if (const auto found = sleep_actions_.find(duration); found != sleep_actions_.end()) action = found->second;
  }
  // Runs after the lock is released, so the action may itself call methods that lock.
  if (action) action();
}

void FakeRuntime::start(std::function<void()> body) {
  std::lock_guard lock(mutex_);
  // A negative limit means none; with 0 the first start already fails.
  if (start_limit_ >= 0 && started_ >= start_limit_) {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  }
  ++started_;
  threads_.emplace_back(std::move(body));
}

tray_menu::TrayMenuConfig program_config() {
  return {"tray-menu", "tray_menu.html?v=2", "VorntideTrayMenu", 210.0, 108.0};
}

// This value is global and would otherwise carry over from the test before.
TrayTest::TrayTest() { tray_menu::TRAY_WEBVIEW_TOUCH.store(0); }

TrayTest::~TrayTest() { runtime.join_threads(); }

std::shared_ptr<shell::fake::FakeWindow> TrayTest::build_window() {
  EXPECT_TRUE(tray_menu::build_tray_menu_window(app, config));
  return window_now();
}

std::shared_ptr<shell::fake::FakeWindow> TrayTest::window_now() const {
  return std::static_pointer_cast<shell::fake::FakeWindow>(app->get_window(config.label));
}

shell::Monitor full_hd() { return {{0, 0}, {1920, 1080}, 1.0}; }

}  // namespace vy_kit_test
