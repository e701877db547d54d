// Windows of the real backend: close requests, the operations the tray menu
// uses, size events to the page, drag regions, and a page that loses its web
// process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/process/posix/run_program.h"
#include "shell/gtk/web_window.h"
#include "test_shell.h"

namespace gtk_test {
namespace {

using Json = nlohmann::json;

// Drives windows of a running backend and compares what the program, the page and the X server
// each see of them. Each test hangs handlers, page commands or a check on a TestShell and then
// calls run(), which blocks the test's thread until an exit is requested or time runs out; exit
// code 0 means the steps got to their end. Work that has to wait goes to a further thread, through
// check_after_setup() or a detached thread started by a command handler. Window changes may take
// effect later, so those threads poll with eventually().
TEST(GtkWindow, CloseVetoedByTheHandlerKeepsTheWindowHiddenOtherwiseItIsDestroyed) {
  TestShell shell({page_window("main", "close.html"), page_window("tray-menu", "close.html")});
  std::vector<std::pair<std::string, shell::WindowEventKind>> events;
  shell.builder.on_window_event([&events](const shell::WindowHandle& window, shell::WindowEvent& event) {
    if (event.kind() == shell::WindowEventKind::CloseRequested || event.kind() == shell::WindowEventKind::Destroyed) {
      events.emplace_back(window->label(), event.kind());
    }
    // `main` alone vetoes its close and hides instead; the request to `tray-menu` passes through
    // and has to end in Destroyed.
    if (event.kind() == shell::WindowEventKind::CloseRequested && window->label() == "main") {
      event.prevent_close();
      EXPECT_TRUE(window->hide().ok());
    }
  });
  check_after_setup(shell, [](const shell::AppHandle& app) {
    EXPECT_TRUE(eventually([&] { return app->get_window("tray-menu") == nullptr; }));
    const shell::WindowHandle main = app->get_window("main");
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(eventually([&] { return main->is_visible().ok() && !main->is_visible().value(); }));
  });

  ASSERT_EQ(shell.run().value(), 0);

  using Kind = shell::WindowEventKind;
  // IsSupersetOf ignores order and allows further events. That `main` outlived its close request
  // is checked by the thread above, while the application still runs.
  EXPECT_THAT(events, ::testing::IsSupersetOf({std::make_pair(std::string("main"), Kind::CloseRequested),
                                               std::make_pair(std::string("tray-menu"), Kind::CloseRequested),
                                               std::make_pair(std::string("tray-menu"), Kind::Destroyed)}));
}

TEST(GtkWindow, AWindowWhosePageStopsAnsweringIsShownAllTheSame) {
  TestShell shell({page_window("main", "hung.html")});
  check_after_setup(shell, [](const shell::AppHandle& app) {
    const shell::WindowHandle main = app->get_window("main");
    ASSERT_NE(main, nullptr);
    // eventually() gives up after 60 s, so the window has to show within that time, well inside
    // the run's own limit of 120 s.
    EXPECT_TRUE(eventually([&] { return main->is_visible().ok() && main->is_visible().value(); }));
  });

  ASSERT_EQ(shell.run().value(), 0);
}

// The window starts hidden, so a test decides when it appears. Without decorations its outer size
// equals the inner size of 210x108 at scale 1.0, which the size checks below rely on.
shell::WindowConfig tray_menu_window() {
  shell::WindowConfig window = page_window("tray-menu", "blank.html");
  window.inner_size = {210, 108};
  window.resizable = false;
  window.visible = false;
  window.transparent = true;
  window.decorations = false;
  window.shadow = false;
  window.always_on_top = true;
  window.skip_taskbar = true;
  window.focused = false;
  return window;
}

TEST(GtkWindow, TrayMenuOperationsRoundTripFromAnotherThread) {
  TestShell shell({});
  check_after_setup(shell, [](const shell::AppHandle& app) {
    // Off the event loop's thread, each call below has to reach the loop and bring its result
    // back.
    ASSERT_FALSE(app->on_event_loop_thread());
    shell::Result<shell::WindowHandle> built = app->build_window(tray_menu_window());
    ASSERT_TRUE(built.ok()) << built.error();
    const shell::WindowHandle window = built.value();
    EXPECT_EQ(app->get_window("tray-menu"), window);
    EXPECT_FALSE(app->build_window(tray_menu_window()).ok()) << "labels are unique";

    EXPECT_EQ(window->is_visible().value(), false);
    EXPECT_EQ(window->is_always_on_top().value(), true);
    EXPECT_EQ(window->scale_factor().value(), 1.0);
    EXPECT_EQ(window->outer_size().value(), (shell::PhysicalSize{210, 108}));
    const auto monitor = window->current_monitor();
    ASSERT_TRUE(monitor.ok() && monitor.value().has_value());
    // The expected values tie this test to a display of 1280x1024 at scale 1.0 with its origin at
    // (0, 0).
    EXPECT_EQ(*monitor.value(), (shell::Monitor{{0, 0}, {1280, 1024}, 1.0}));
    const auto cursor = app->cursor_position();
    ASSERT_TRUE(cursor.ok()) << cursor.error();
    EXPECT_TRUE(cursor->x >= 0 && cursor->x <= 1280 && cursor->y >= 0 && cursor->y <= 1024);

    EXPECT_TRUE(window->set_position({100, 200}).ok());
    EXPECT_TRUE(window->show().ok());
    EXPECT_TRUE(window->set_focus().ok());
    EXPECT_EQ(window->is_visible().value(), true);
    EXPECT_TRUE(window->native_handle().has_value());
    EXPECT_TRUE(eventually([&] {
      return window->outer_position().value() == shell::PhysicalPosition{100, 200};
    })) << window->outer_position()->x
        << "," << window->outer_position()->y;

    EXPECT_TRUE(window->set_size({300, 150}).ok());
    EXPECT_TRUE(eventually([&] {
      return window->outer_size().value() == shell::PhysicalSize{300, 150};
    })) << window->outer_size()->width
        << "x" << window->outer_size()->height;
    EXPECT_TRUE(window->set_always_on_top(false).ok());
    EXPECT_EQ(window->is_always_on_top().value(), false);
    EXPECT_TRUE(window->set_skip_taskbar(false).ok());
    EXPECT_TRUE(window->unminimize().ok());
    EXPECT_TRUE(window->eval("document.title = 'x';").ok());
    EXPECT_TRUE(window->hide().ok());
    EXPECT_EQ(window->is_visible().value(), false);

    EXPECT_TRUE(window->destroy().ok());
    EXPECT_TRUE(eventually([&] { return app->get_window("tray-menu") == nullptr; }));
    // The handle still keeps the window object alive after destroy(), so calls on it must come
    // back as errors.
    EXPECT_FALSE(window->show().ok()) << "a destroyed window refuses operations";
    EXPECT_FALSE(window->outer_size().ok());
  });

  ASSERT_EQ(shell.run().value(), 0);
}

struct ScreenBox {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const ScreenBox&) const = default;
};

// Where the X server shows a window, as a window manager would see it.
ScreenBox on_screen(shell::NativeWindowHandle window) {
  const std::string command = "xdotool getwindowgeometry --shell " + std::to_string(window);
  FILE* out = popen(command.c_str(), "r");
  // Without output the box stays all zero. It then differs from the box a caller waits for, and
  // the caller's poll asks again.
  if (out == nullptr) return {};
  ScreenBox box;
  char line[128];
  // Each line is tried against all four patterns, and sscanf leaves a field alone when the text
  // before the number differs: "WIDTH=210" sets `width` and nothing else, whatever order the lines
  // come in.
  while (std::fgets(line, sizeof line, out) != nullptr) {
    std::sscanf(line, "X=%d", &box.x);
    std::sscanf(line, "Y=%d", &box.y);
    std::sscanf(line, "WIDTH=%d", &box.width);
    std::sscanf(line, "HEIGHT=%d", &box.height);
  }
  pclose(out);
  return box;
}

// A move or resize takes effect later; the window reports it from the request
// on, hidden or shown, and a window that is not resizable shrinks as well.
TEST(GtkWindow, FixedSizeWindowReportsAndTakesEveryAskedSizeAndPosition) {
  TestShell shell({});
  check_after_setup(shell, [](const shell::AppHandle& app) {
    const shell::WindowHandle window = app->build_window(tray_menu_window()).value();
    // The getters are compared straight after the setters, without polling, because the window
    // must report the asked values at once. Comparing a logical size with a physical one holds at
    // scale 1.0 only.
    const auto asks = [&window](shell::PhysicalPosition position, shell::LogicalSize size) {
      EXPECT_TRUE(window->set_position(position).ok());
      EXPECT_TRUE(window->set_size(size).ok());
      EXPECT_EQ(window->outer_position().value(), position);
      EXPECT_EQ(window->outer_size().value(),
                (shell::PhysicalSize{static_cast<std::uint32_t>(size.width), static_cast<std::uint32_t>(size.height)}));
    };
    const auto shown_at = [&window](ScreenBox box) {
      EXPECT_TRUE(eventually([&] { return on_screen(window->native_handle().value()) == box; }))
          << "shown at " << on_screen(window->native_handle().value()).y << " height "
          << on_screen(window->native_handle().value()).height;
    };

    // Three states are covered: hidden before the first show, while shown, and hidden again after
    // that. The heights go from 108 down to 101 and 90, then up to 120, so a fixed-size window has
    // to both shrink and grow.
    asks({300, 400}, {210, 101});
    EXPECT_TRUE(window->show().ok());
    shown_at({300, 400, 210, 101});
    asks({320, 420}, {210, 90});
    shown_at({320, 420, 210, 90});
    EXPECT_TRUE(window->hide().ok());
    asks({500, 600}, {230, 120});
    EXPECT_TRUE(window->show().ok());
    shown_at({500, 600, 230, 120});
    EXPECT_EQ(window->outer_position().value(), (shell::PhysicalPosition{500, 600}));
    EXPECT_EQ(window->outer_size().value(), (shell::PhysicalSize{230, 120}));
  });

  ASSERT_EQ(shell.run().value(), 0);
}

TEST(GtkWindow, PageHearsItsWindowsNewSize) {
  TestShell shell({page_window("main", "resize.html")});
  shell.commands["resize_me"] = [](shell::Invocation& call) {
    call.responder.resolve(nullptr);
    // A window shows once its page has loaded; the size changes after that.
    std::thread([window = call.window] {
      EXPECT_TRUE(eventually([&] {
        const shell::Result<bool> visible = window->is_visible();
        // A failed call counts as not visible yet, and the poll goes on.
        return visible && visible.value();
      }));
      EXPECT_TRUE(window->set_size({640, 480}).ok());
    }).detach();
  };

  ASSERT_EQ(shell.run().value(), 0);

  // The run ends with the first report, the default of TestShell, so the page must hold its report
  // back until it has heard of the new size.
  EXPECT_EQ(shell.report_of("main")["size"], (Json{{"width", 640}, {"height", 480}}));
}

// This process's WebKit page processes ("WebKitWebProcess", cut at 15 characters in /proc).
std::vector<pid_t> page_processes() {
  std::vector<pid_t> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    // Entries of /proc whose names are all digits are processes; the others are skipped.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t open = text.find('(');
    // A process name may itself contain brackets, so the name ends at the last ')' in the line.
    const std::size_t close = text.rfind(')');
    // A process that ended during the scan leaves an unreadable or empty file, which has no
    // brackets.
    if (open == std::string::npos || close == std::string::npos) continue;
    // Skips the bracket and the space after it. From "123 (WebKitWebProces) S 45 ..." the stream
    // reads state S and parent 45.
    std::istringstream rest(text.substr(close + 2));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    // A killed process stays in /proc as a zombie (state Z) until its parent collects it; it
    // counts as gone here. Comparing the parent keeps page processes of other programs out.
    if (parent == getpid() && state != 'Z' && text.substr(open + 1, close - open - 1) == "WebKitWebProces") {
      found.push_back(std::stoi(name));
    }
  }
  return found;
}

// The page loads again in a new web process, and the program hears of the loss.
TEST(GtkWindow, APageWhoseWebProcessDiesLoadsAgain) {
  TestShell shell({page_window("main", "ready.html")});
  std::mutex mutex;
  std::vector<std::string> ended;  // guarded by mutex
  shell.builder.on_window_event([&](const shell::WindowHandle& window, shell::WindowEvent& event) {
    std::lock_guard lock(mutex);
    if (event.kind() == shell::WindowEventKind::PageLost) ended.push_back(window->label());
  });
  std::atomic<int> loads = 0;
  std::atomic<bool> killed = false;
  shell.commands["ready"] = [&](shell::Invocation& call) {
    call.responder.resolve(nullptr);
    // The first load goes on to the kill; the second, which comes from the new web process, ends
    // the run.
    if (++loads > 1) return call.app->request_exit(0);
    std::thread([&killed] {
      const std::vector<pid_t> processes = page_processes();
      // The steps depend on their order: the signal is sent only when exactly one page process was
      // found, and the wait for its id to vanish starts only when the signal was delivered. Any
      // failure leaves `killed` false.
      killed = processes.size() == 1 && kill(processes[0], SIGKILL) == 0 && eventually([&] {
                 const std::vector<pid_t> now = page_processes();
                 return std::find(now.begin(), now.end(), processes[0]) == now.end();
               });
    }).detach();
  };

  ASSERT_EQ(shell.run().value(), 0);

  EXPECT_TRUE(killed) << "one page process, killed";
  EXPECT_EQ(loads, 2);
  std::lock_guard lock(mutex);
  EXPECT_EQ(ended, std::vector<std::string>{"main"});
}

// WebKit may drop a page while it loads (seen on busy machines) and leave the
// view without an address; a load stopped before the page is committed does
// the same.
TEST(GtkWindow, APageDroppedWhileItLoadsLoadsAgain) {
  TestShell shell({page_window("main", "ready.html")});
  std::atomic<int> starts = 0;
  shell.builder.on_page_load([&starts](const shell::WindowHandle& window, const shell::PageLoadEvent& event) {
    // The stage is tested first, so `starts` counts Started events alone. At 1 the load is stopped
    // below; at 2 the handler returns and lets the page load.
    if (event.stage != shell::PageLoadStage::Started || ++starts > 1) return;
    // Started comes before the page is committed, which is the moment this test needs. The cast
    // reaches the WebKit view that the general window interface does not offer.
    webkit_web_view_stop_loading(std::dynamic_pointer_cast<shell::gtk::WebWindow>(window)->web_view());
  });
  std::mutex mutex;
  std::vector<std::string> lost;  // guarded by mutex
  shell.builder.on_window_event([&](const shell::WindowHandle& window, shell::WindowEvent& event) {
    std::lock_guard lock(mutex);
    if (event.kind() == shell::WindowEventKind::PageLost) lost.push_back(window->label());
  });
  shell.commands["ready"] = [](shell::Invocation& call) {
    call.responder.resolve(nullptr);
    // The first load was stopped before its page could call this command, so getting here already
    // means that the page was loaded again.
    call.app->request_exit(0);
  };

  ASSERT_EQ(shell.run().value(), 0);

  EXPECT_EQ(starts, 2);
  std::lock_guard lock(mutex);
  EXPECT_EQ(lost, std::vector<std::string>{"main"});
}

void xdotool(std::vector<std::string> arguments) {
  const platform::ProgramRun run = platform::run_program("xdotool", arguments);
  EXPECT_EQ(run.exit_code, 0) << run.error.value_or("");
}

// Without a window manager GTK moves the window itself during a move drag.
TEST(GtkWindow, DraggingADragRegionMovesTheWindow) {
  shell::WindowConfig main = page_window("main", "drag.html");
  // Without a title bar the page's corner is the window's corner, so screen points convert
  // directly to points in the page.
  main.decorations = false;
  TestShell shell({main});
  shell.commands["ready"] = [](shell::Invocation& call) {
    call.responder.resolve(nullptr);
    std::thread([app = call.app, window = call.window] {
      EXPECT_TRUE(window->set_position({100, 100}).ok());
      // The window reports the asked position at once and shows only once its
      // page has loaded; the press must wait until the X server shows it
      // there, or it lands beside the window.
      EXPECT_TRUE(eventually([&] {
        const shell::Result<bool> visible = window->is_visible();
        const std::optional<shell::NativeWindowHandle> handle = window->native_handle();
        // Until the window is visible and has a native handle there is nothing to ask the X server
        // about.
        if (!visible || !visible.value() || !handle) return false;
        const ScreenBox box = on_screen(*handle);
        return box.x == 100 && box.y == 100;
      }));
      // With the window at (100, 100) the press lands 50 pixels right of and 50 below the page's
      // corner, which must lie in the drag region.
      xdotool({"mousemove", "150", "150", "mousedown", "1"});
      // The drag starts once the page has asked for it; until then moves are
      // lost, so every poll moves the pointer again, ending at (200, 180).
      EXPECT_TRUE(eventually([&] {
        // Going through (190, 170) first makes each poll a real movement, even when the pointer
        // already rests at (200, 180).
        xdotool({"mousemove", "190", "170", "mousemove", "200", "180"});
        return window->outer_position().value() != shell::PhysicalPosition{100, 100};
      }));
      EXPECT_TRUE(eventually([&] {
        // The window moves as far as the pointer did since the press: from (150, 150) to (200,
        // 180) is +50 and +30, which takes (100, 100) to (150, 130).
        return window->outer_position().value() == shell::PhysicalPosition{150, 130};
      })) << window->outer_position()->x
          << "," << window->outer_position()->y;
      // The button belongs to the display, not to this window; released here, it does not stay
      // pressed for a later test.
      xdotool({"mouseup", "1"});
      app->request_exit(0);
    }).detach();
  };

  ASSERT_EQ(shell.run().value(), 0);
}

}  // namespace
}  // namespace gtk_test
