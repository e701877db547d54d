#pragma once
// The shell's in-memory backend, for the tests of the modules above the
// shell: this application, its windows (fake_window.h) and the backend that
// builds and runs it (fake_backend.h).
//
// An in-memory application for tests: captures emitted events and exit
// requests, keeps fake windows by label, answers cursor and path queries from
// scripted values, runs async tasks on threads of its own and posted work at
// once, and invokes command handlers with a recording responder.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "shell/app.h"
#include "shell/fake/fake_window.h"
#include "shell/invocation.h"
#include "shell/retained_events.h"

namespace shell::fake {

struct EmittedEvent {
  std::string name;
  Json payload;
};

// The answers given to one invocation.
class FakeCall {
 public:
  bool handled() const;
  std::vector<Result<Json>> answers() const;
  // The first answer, waiting up to `timeout` for it.
  std::optional<Result<Json>> wait(std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

 private:
  friend class FakeApp;
  void add_answer(Result<Json> answer);

  mutable std::mutex mutex_;
  mutable std::condition_variable answered_;
  bool handled_ = false;               // guarded by mutex_
  std::vector<Result<Json>> answers_;  // guarded by mutex_
};

class FakeApp final : public App, public std::enable_shared_from_this<FakeApp> {
 public:
  static std::shared_ptr<FakeApp> create();
  ~FakeApp() override;

  // Invokes `handler` as the shell would for a page's call; an unhandled
  // command is rejected with the shell's unknown-command text.
  std::shared_ptr<FakeCall> invoke(const InvokeHandler& handler, std::string command, Json args,
                                   WindowHandle window = nullptr);

  std::vector<EmittedEvent> events() const;
  std::vector<Json> payloads_of(const std::string& name) const;
  // Waits until `done` holds for the events so far; false after `timeout`.
  bool wait_for_events(const std::function<bool(const std::vector<EmittedEvent>&)>& done,
                       std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;
  void fail_emits(std::optional<std::string> error);
  // What a page subscribing to `name` now would be handed: the retained payload, if any.
  std::optional<Json> retained(std::string_view name) const;

  std::vector<int> exit_requests() const;
  bool wait_for_exit_request(std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;
  void set_run_event_handler(RunEventHandler handler);

  std::shared_ptr<FakeWindow> add_window(const std::string& label);
  std::vector<WindowConfig> built_windows() const;
  void fail_builds(std::optional<std::string> error);

  std::vector<TrayIconConfig> tray_icons() const;
  void fail_tray_icons(std::optional<std::string> error);
  void set_default_window_icon(std::optional<Image> icon);

  void set_cursor(Result<CursorPosition> cursor);
  void set_app_log_dir(Result<std::string> dir);
  void set_document_dir(Result<std::string> dir);

  // Waits for every async task started so far.
  void join_async_tasks();
  std::size_t posted_count() const;
  void fail_posts(std::optional<std::string> error);

  Status emit(std::string_view name, const Json& payload) override;
  // Captured like `emit`, and kept for `retained`.
  Status emit_retained(std::string_view name, const Json& payload, std::uint64_t generation) override;
  void request_exit(int exit_code) override;
  Result<CursorPosition> cursor_position() override;
  WindowHandle get_window(std::string_view label) override;
  Result<WindowHandle> build_window(const WindowConfig& config) override;
  Status build_tray_icon(TrayIconConfig config) override;
  std::optional<Image> default_window_icon() override;
  Result<std::string> app_log_dir() override;
  Result<std::string> document_dir() override;
  void spawn_async(std::function<void()> task) override;
  // Runs `work` at once on the calling thread.
  Status post(std::function<void()> work) override;
  // The thread that created the application stands for the event-loop thread.
  bool on_event_loop_thread() const override;

 private:
  FakeApp();

  const std::thread::id loop_thread_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  // All below guarded by mutex_.
  std::vector<EmittedEvent> events_;
  std::optional<std::string> emit_error_;
  RetainedEvents retained_;
  std::vector<int> exit_requests_;
  RunEventHandler run_event_handler_;
  std::map<std::string, std::shared_ptr<FakeWindow>, std::less<>> windows_;
  std::vector<WindowConfig> built_windows_;
  std::optional<std::string> build_error_;
  std::vector<TrayIconConfig> tray_icons_;
  std::optional<std::string> tray_icon_error_;
  std::optional<Image> default_window_icon_;
  Result<CursorPosition> cursor_{CursorPosition{}};
  Result<std::string> app_log_dir_{Error{"no log folder"}};
  Result<std::string> document_dir_{Error{"no Documents folder"}};
  std::vector<std::thread> async_tasks_;
  std::size_t posted_ = 0;
  std::optional<std::string> post_error_;
};

}  // namespace shell::fake
