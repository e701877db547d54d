#pragma once
// Runs the real GTK backend with the test pages: a configuration with a page
// grant, commands the pages call, and the pages' reports ("report" command).
// Each run ends when the expected reports are in, or after 120 seconds with
// exit code 124 (a bound generous enough for WebKit starting on a busy machine).
// Also the test pages (tests/shell/gtk/pages) as an embedded page table, and
// a stand-in for starting the program again.

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/app_config.h"
#include "shell/builder.h"
#include "shell/gtk/backend.h"

namespace gtk_test {

// The test pages (tests/shell/gtk/pages) as an embedded page table.
struct PageSource {
  std::string_view path;  // "/commands.html"
  std::string_view text;
};

// The page files as written (generated at build time).
std::span<const PageSource> page_sources();

// The page files Brotli-compressed, as the program embeds its own; built once.
shell::PageFiles test_page_files();

inline constexpr int kTimedOut = 124;

// A visible page window with label `label` showing `url`.
shell::WindowConfig page_window(std::string label, std::string url);

// The test application: identifier com.vorntide.gtktest, version "1.2.3",
// a policy like the program's, and a grant for `main` and `tray-menu`
// (window:hide for `tray-menu` only) without the link opener.
shell::AppConfig test_config(std::vector<shell::WindowConfig> windows);

struct PageLoad {
  std::string label;
  shell::PageLoadStage stage;
  std::string url;
};

struct Report {
  std::string label;
  shell::Json value;
};

class TestShell {
 public:
  using Command = std::function<void(shell::Invocation&)>;

  explicit TestShell(std::vector<shell::WindowConfig> windows);

  shell::Builder builder;
  shell::AppConfig config;
  shell::gtk::BackendOptions options;
  std::map<std::string, Command> commands;

  // Ends the run with code 0 once `count` reports have come.
  void end_after_reports(std::size_t count) { expected_reports_ = count; }

  // Builds and runs the application on this thread.
  shell::Result<int> run();

  std::vector<Report> reports() const;
  // The value of the report from window `label` (null when none came), with
  // its keys in any order.
  nlohmann::json report_of(const std::string& label) const;
  std::vector<PageLoad> page_loads() const;
  std::vector<shell::RunEvent> run_events() const;
  // The application while it runs.
  shell::AppHandle app() const;

 private:
  bool handle(shell::Invocation& invocation);

  std::size_t expected_reports_ = 1;
  mutable std::mutex mutex_;
  std::condition_variable ended_;
  bool running_ = false;                     // guarded by mutex_
  shell::AppHandle app_;                     // guarded by mutex_
  std::vector<Report> reports_;              // guarded by mutex_
  std::vector<PageLoad> page_loads_;         // guarded by mutex_
  std::vector<shell::RunEvent> run_events_;  // guarded by mutex_
};

// Runs `check` on a thread of its own once the setup step is reached, then ends the run.
void check_after_setup(TestShell& shell, std::function<void(const shell::AppHandle&)> check);

// Polls `done` every 20 ms for up to 60 s.
bool eventually(const std::function<bool()>& done);

// Stands in for starting the program again: records each start, and whether
// the running instance had given up its single-instance claim by then.
struct ProgramStart {
  std::filesystem::path program;
  std::vector<std::string> arguments;
  bool claim_released = false;
};

class ProgramStarts {
 public:
  // `identifier`: the application's single-instance key. `then` runs after
  // recording (on the starting thread) and gives the start's result.
  explicit ProgramStarts(
      std::string identifier, shell::gtk::ProgramStarter then = [](const auto&, const auto&) { return std::nullopt; });

  // For BackendOptions::start_program.
  shell::gtk::ProgramStarter starter();
  std::vector<ProgramStart> starts() const;

 private:
  bool claim_is_free() const;

  const std::string identifier_;
  const shell::gtk::ProgramStarter then_;
  mutable std::mutex mutex_;
  std::vector<ProgramStart> starts_;  // guarded by mutex_
};

}  // namespace gtk_test
