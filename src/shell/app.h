#pragma once
// The shell hosts the program's pages in webview windows and carries their
// calls to the program and its events back. The program registers with a
// Builder (builder.h); a Backend builds the application from it and the
// AppConfig (app_config.h): gtk/ on Linux, fake/ in memory for tests.
// services/ holds what a backend serves the pages (page files, grant checks,
// launch handover, the updater's page side); updater/ checks and installs updates.
//
// The running application as the native modules see it: events to the pages,
// windows by label, paths, managed states, the event loop and the orderly exit.

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "shell/geometry.h"
#include "shell/image.h"
#include "shell/result.h"
#include "shell/tray_icon.h"
#include "shell/window.h"

namespace shell {

// JSON as it crosses between the pages and the native side; keys keep their order.
using Json = nlohmann::ordered_json;

// Process-wide values registered once with the application and fetched by type.
class ManagedStates {
 public:
  // False, leaving the first value in place, when a `T` is registered already.
  template <typename T>
  bool manage(std::shared_ptr<T> value) {
    std::lock_guard lock(mutex_);
    return states_.try_emplace(std::type_index(typeid(T)), std::move(value)).second;
  }

  // The registered `T`, or null when none is.
  template <typename T>
  std::shared_ptr<T> get() const {
    std::lock_guard lock(mutex_);
    const auto found = states_.find(std::type_index(typeid(T)));
    return found == states_.end() ? nullptr : std::static_pointer_cast<T>(found->second);
  }

 private:
  mutable std::mutex mutex_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> states_;  // guarded by mutex_
};

// What the event loop reports to the run-event handler.
enum class RunEventKind { ExitRequested, Exit };

struct RunEvent {
  RunEventKind kind;
  std::optional<int> exit_code;  // set on an exit request
};

using RunEventHandler = std::function<void(const RunEvent&)>;

class App {
 public:
  virtual ~App() = default;

  // Sends the event `name` with `payload` to every webview.
  virtual Status emit(std::string_view name, const Json& payload) = 0;
  // Sends like `emit` and keeps `payload` as the latest of `name`, unless one
  // of a higher `generation` is kept already. A page that subscribes to
  // `name` later receives the kept payload once its subscription is answered,
  // so it learns what it missed; pages subscribed before get it only once.
  virtual Status emit_retained(std::string_view name, const Json& payload, std::uint64_t generation) = 0;

  // Asks the event loop to end the process with `exit_code`: it reports an
  // exit request, then the exit, to the run-event handler.
  virtual void request_exit(int exit_code) = 0;

  virtual Result<CursorPosition> cursor_position() = 0;

  // The window with `label`, or null when there is none.
  virtual WindowHandle get_window(std::string_view label) = 0;
  virtual Result<WindowHandle> build_window(const WindowConfig& config) = 0;

  // Builds the notification-area icon; it lives on in the shell.
  virtual Status build_tray_icon(TrayIconConfig config) = 0;
  // The configured default window icon, when there is one.
  virtual std::optional<Image> default_window_icon() = 0;

  // Path resolver: the per-user log folder of the application, the user's Documents folder.
  virtual Result<std::string> app_log_dir() = 0;
  virtual Result<std::string> document_dir() = 0;

  // Runs `task` on the async run time's workers.
  virtual void spawn_async(std::function<void()> task) = 0;

  // Hands `work` to the event-loop thread; fails when the loop cannot take it.
  virtual Status post(std::function<void()> work) = 0;
  virtual bool on_event_loop_thread() const = 0;

  ManagedStates& states() { return states_; }

  template <typename T>
  bool manage(std::shared_ptr<T> value) {
    return states_.manage(std::move(value));
  }
  template <typename T>
  std::shared_ptr<T> state() const {
    return states_.get<T>();
  }

 private:
  ManagedStates states_;
};

// A copy of the application handle keeps the application alive.
using AppHandle = std::shared_ptr<App>;

// Runs `query` on the event-loop thread and waits for its answer; on that
// thread itself it runs at once.
template <typename T>
Result<T> run_on_event_loop(App& app, std::function<Result<T>()> query) {
  if (app.on_event_loop_thread()) return query();
  auto task = std::make_shared<std::packaged_task<Result<T>()>>(std::move(query));
  std::future<Result<T>> answer = task->get_future();
  if (Status posted = app.post([task] { (*task)(); }); !posted) return Error{posted.error()};
  return answer.get();
}

}  // namespace shell
