// The tray icon in an XEmbed tray (trayer) reports presses and releases of
// its mouse buttons, clicked with xdotool.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <thread>

#include "platform/process/posix/run_program.h"
#include "platform/process/process.h"
#include "test_shell.h"

namespace gtk_test {
namespace {

using shell::MouseButton;
using shell::MouseButtonState;
using shell::TrayIconEventKind;

// Clicks a real tray icon and compares the events its handler recorded with the expected sequence,
// then checks that an icon with too few pixel bytes is refused. The handler appends to TrayEvents
// while a detached thread clicks and polls the same list, which is why the list is locked. run()
// blocks the test body until that thread asks for the exit, and the full sequence is compared
// after it returns.
struct Seen {
  TrayIconEventKind kind;
  MouseButton button;
  MouseButtonState state;
  bool operator==(const Seen&) const = default;
};

class TrayEvents {
 public:
  void add(const shell::TrayIconEvent& event) {
    std::lock_guard lock(mutex_);
    events_.push_back({event.kind, event.button, event.button_state});
  }
  // The events from the first `first` on.
  std::vector<Seen> since(const Seen& first) {
    std::lock_guard lock(mutex_);
    // When `first` has not been recorded, find() gives end() and the result is empty, so a poll on
    // its size simply goes on.
    return {std::find(events_.begin(), events_.end(), first), events_.end()};
  }
  bool empty() {
    std::lock_guard lock(mutex_);
    return events_.empty();
  }

 private:
  std::mutex mutex_;
  std::vector<Seen> events_;
};

// The tray sits in the top left corner; its one icon under this point.
void click(const std::string& button, const std::string& repeat = "1") {
  // X numbers the buttons 1 left, 2 middle, 3 right. With `repeat` "2" the clicks come 40 ms
  // apart, close enough to count as a double click.
  const platform::ProgramRun run =
      platform::run_program("xdotool", {"mousemove", "12", "12", "click", "--repeat", repeat, "--delay", "40", button});
  EXPECT_EQ(run.exit_code, 0) << run.error.value_or("");
}

Seen click_of(MouseButton button, MouseButtonState state) { return Seen{TrayIconEventKind::Click, button, state}; }

shell::Image square_icon() { return shell::Image{16, 16, std::vector<std::uint8_t>(16 * 16 * 4, 0xC0)}; }

TEST(GtkTrayIcon, ReportsPressAndReleaseOfEachButtonAndDoubleClicks) {
  ASSERT_EQ(platform::spawn_detached("trayer", {"--edge", "top", "--align", "left", "--widthtype", "request",
                                                "--height", "24", "--SetDockType", "false"}),
            std::nullopt);
  TestShell shell({});
  TrayEvents events;
  shell.builder.setup([&events](const shell::AppHandle& app) -> shell::Status {
    shell::TrayIconConfig icon{
        "main-tray", square_icon(), "VorntideTest", false,
        [&events](const shell::AppHandle&, const shell::TrayIconEvent& event) { events.add(event); }};
    // The error leaves through the setup step, so run() returns it instead of an exit code.
    if (shell::Status built = app->build_tray_icon(icon); !built) return built;
    std::thread([app, &events] {
      // The icon is clickable once the tray has embedded it. The probe's left
      // clicks, however many, all come before the first right press.
      EXPECT_TRUE(eventually([&] {
        click("1");
        return !events.empty();
      }));
      click("3");
      click("2");
      click("1", "2");
      // Nine events: two for the right click, two for the middle one and five for the left pair,
      // whose second press gives both Down and DoubleClick.
      EXPECT_TRUE(
          eventually([&] { return events.since(click_of(MouseButton::Right, MouseButtonState::Down)).size() >= 9; }));
      app->request_exit(0);
    }).detach();
    return {};
  });

  ASSERT_EQ(shell.run().value(), 0);

  using enum MouseButton;
  using enum MouseButtonState;
  EXPECT_THAT(
      events.since(click_of(Right, Down)),
      ::testing::ElementsAre(click_of(Right, Down), click_of(Right, Up), click_of(Middle, Down), click_of(Middle, Up),
                             click_of(Left, Down), click_of(Left, Up), click_of(Left, Down),
                             Seen{TrayIconEventKind::DoubleClick, Left, Down}, click_of(Left, Up)));
}

TEST(GtkTrayIcon, RefusesAnImageOfTheWrongSize) {
  TestShell shell({});
  shell.builder.setup([](const shell::AppHandle& app) -> shell::Status {
    // 16 x 16 pixels of 4 bytes need 1024 bytes; with 10 the build is refused and the setup step
    // passes the error on.
    return app->build_tray_icon({"main-tray", shell::Image{16, 16, std::vector<std::uint8_t>(10)}, "x", false, {}});
  });

  const shell::Result<int> result = shell.run();

  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "tray icon `main-tray`: not a 16x16 RGBA image (10 bytes)");
}

}  // namespace
}  // namespace gtk_test
