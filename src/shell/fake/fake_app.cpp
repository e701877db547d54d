/*
 * Plays the application in memory, so that tests can script its answers and read back what was
 * done to it. A setter stores a value or an error under one mutex, and the matching override of
 * App returns it later. Emitted events and exit requests are appended under that mutex and
 * signalled through one condition variable shared by the waiting methods. Command handlers,
 * run-event handlers and posted work run with the mutex released, so they may call back into the
 * application.
 */
#include "shell/fake/fake_app.h"

#include <fmt/format.h>

namespace shell::fake {

bool FakeCall::handled() const {
  std::lock_guard lock(mutex_);
  return handled_;
}

std::vector<Result<Json>> FakeCall::answers() const {
  std::lock_guard lock(mutex_);
  return answers_;
}

std::optional<Result<Json>> FakeCall::wait(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // The condition is checked before sleeping, so an answer already given returns at once. After
  // answers A and B this still returns A, while answers() holds both.
  if (!answered_.wait_for(lock, timeout, [&] { return !answers_.empty(); })) return std::nullopt;
  return answers_.front();
}

void FakeCall::add_answer(Result<Json> answer) {
  std::lock_guard lock(mutex_);
  answers_.push_back(std::move(answer));
  answered_.notify_all();
}

// The private constructor is out of reach for std::make_shared. Ownership must start in a
// shared_ptr because invoke() calls shared_from_this().
std::shared_ptr<FakeApp> FakeApp::create() { return std::shared_ptr<FakeApp>(new FakeApp()); }

FakeApp::FakeApp() : loop_thread_(std::this_thread::get_id()) {}

FakeApp::~FakeApp() {
  for (std::thread& task : async_tasks_) {
    // A task that drops the last reference runs this destructor on its own thread. Joining itself
    // would throw std::system_error, so that thread is detached.
    if (task.get_id() == std::this_thread::get_id()) {
      task.detach();
    } else {
      task.join();
    }
  }
}

std::shared_ptr<FakeCall> FakeApp::invoke(const InvokeHandler& handler, std::string command, Json args,
                                          WindowHandle window) {
  auto call = std::make_shared<FakeCall>();
  // The responder shares ownership of the call, so an answer may arrive after invoke() has
  // returned. `command` isn't moved, as the rejection text below reads it.
  Invocation invocation{command, std::move(args), std::move(window), shared_from_this(),
                        Responder([call](Result<Json> answer) { call->add_answer(std::move(answer)); })};
  const bool handled = handler(invocation);
  {
    // The block ends the lock before add_answer(), which takes the same non-recursive mutex.
    std::lock_guard lock(call->mutex_);
    call->handled_ = handled;
  }
  if (!handled) call->add_answer(Error{fmt::format("command {} not found", command)});
  return call;
}

std::vector<EmittedEvent> FakeApp::events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

std::vector<Json> FakeApp::payloads_of(const std::string& name) const {
  std::lock_guard lock(mutex_);
  std::vector<Json> payloads;
  for (const EmittedEvent& event : events_) {
    if (event.name == name) payloads.push_back(event.payload);
  }
  return payloads;
}

bool FakeApp::wait_for_events(const std::function<bool(const std::vector<EmittedEvent>&)>& done,
                              std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // `done` runs with mutex_ held, so it must judge by the events it is given and not call this
  // application's locking methods.
  return changed_.wait_for(lock, timeout, [&] { return done(events_); });
}

void FakeApp::fail_emits(std::optional<std::string> error) {
  std::lock_guard lock(mutex_);
  emit_error_ = std::move(error);
}

std::vector<int> FakeApp::exit_requests() const {
  std::lock_guard lock(mutex_);
  return exit_requests_;
}

bool FakeApp::wait_for_exit_request(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return !exit_requests_.empty(); });
}

void FakeApp::set_run_event_handler(RunEventHandler handler) {
  std::lock_guard lock(mutex_);
  run_event_handler_ = std::move(handler);
}

std::shared_ptr<FakeWindow> FakeApp::add_window(const std::string& label) {
  auto window = std::make_shared<FakeWindow>(label);
  std::lock_guard lock(mutex_);
  windows_[label] = window;
  return window;
}

std::vector<WindowConfig> FakeApp::built_windows() const {
  std::lock_guard lock(mutex_);
  return built_windows_;
}

void FakeApp::fail_builds(std::optional<std::string> error) {
  std::lock_guard lock(mutex_);
  build_error_ = std::move(error);
}

std::vector<TrayIconConfig> FakeApp::tray_icons() const {
  std::lock_guard lock(mutex_);
  return tray_icons_;
}

void FakeApp::fail_tray_icons(std::optional<std::string> error) {
  std::lock_guard lock(mutex_);
  tray_icon_error_ = std::move(error);
}

void FakeApp::set_default_window_icon(std::optional<Image> icon) {
  std::lock_guard lock(mutex_);
  default_window_icon_ = std::move(icon);
}

Status FakeApp::build_tray_icon(TrayIconConfig config) {
  std::lock_guard lock(mutex_);
  if (tray_icon_error_) return Error{*tray_icon_error_};
  tray_icons_.push_back(std::move(config));
  return {};
}

std::optional<Image> FakeApp::default_window_icon() {
  std::lock_guard lock(mutex_);
  return default_window_icon_;
}

void FakeApp::set_cursor(Result<CursorPosition> cursor) {
  std::lock_guard lock(mutex_);
  cursor_ = std::move(cursor);
}

void FakeApp::set_app_log_dir(Result<std::string> dir) {
  std::lock_guard lock(mutex_);
  app_log_dir_ = std::move(dir);
}

void FakeApp::set_document_dir(Result<std::string> dir) {
  std::lock_guard lock(mutex_);
  document_dir_ = std::move(dir);
}

void FakeApp::join_async_tasks() {
  std::vector<std::thread> tasks;
  {
    std::lock_guard lock(mutex_);
    // Swapping the list out lets the joins run without mutex_, which the tasks may need to finish.
    // A task started meanwhile is left for the next call or the destructor.
    tasks.swap(async_tasks_);
  }
  for (std::thread& task : tasks) task.join();
}

std::size_t FakeApp::posted_count() const {
  std::lock_guard lock(mutex_);
  return posted_;
}

void FakeApp::fail_posts(std::optional<std::string> error) {
  std::lock_guard lock(mutex_);
  post_error_ = std::move(error);
}

Status FakeApp::emit(std::string_view name, const Json& payload) {
  std::lock_guard lock(mutex_);
  // The error isn't used up: emits keep failing, with nothing captured, until fail_emits() gets
  // std::nullopt.
  if (emit_error_) return Error{*emit_error_};
  events_.push_back({std::string(name), payload});
  changed_.notify_all();
  return {};
}

Status FakeApp::emit_retained(std::string_view name, const Json& payload, std::uint64_t generation) {
  std::lock_guard lock(mutex_);
  if (emit_error_) return Error{*emit_error_};
  retained_.keep(name, payload, generation);
  events_.push_back({std::string(name), payload});
  changed_.notify_all();
  return {};
}

std::optional<Json> FakeApp::retained(std::string_view name) const {
  std::lock_guard lock(mutex_);
  const Json* latest = retained_.latest(name);
  if (latest == nullptr) return std::nullopt;
  return *latest;
}

void FakeApp::request_exit(int exit_code) {
  RunEventHandler handler;
  {
    std::lock_guard lock(mutex_);
    exit_requests_.push_back(exit_code);
    // Copied so that it can be called once mutex_ is released.
    handler = run_event_handler_;
    changed_.notify_all();
  }
  if (!handler) return;
  // A request with code 3 reports ExitRequested with 3, then Exit without a code, both on the
  // requesting thread.
  handler(RunEvent{RunEventKind::ExitRequested, exit_code});
  handler(RunEvent{RunEventKind::Exit, std::nullopt});
}

Result<CursorPosition> FakeApp::cursor_position() {
  std::lock_guard lock(mutex_);
  return cursor_;
}

WindowHandle FakeApp::get_window(std::string_view label) {
  std::lock_guard lock(mutex_);
  const auto found = windows_.find(label);
  if (found == windows_.end()) return nullptr;
  // Destroyed windows are dropped here, on lookup. This takes the window's mutex while mutex_ is
  // held, so the lock order is application first, window second.
  if (found->second->destroyed()) {
    windows_.erase(found);
    return nullptr;
  }
  return found->second;
}

Result<WindowHandle> FakeApp::build_window(const WindowConfig& config) {
  std::lock_guard lock(mutex_);
  // Recorded before the error check, so built_windows() lists attempts: one failed and one
  // successful build give two entries.
  built_windows_.push_back(config);
  if (build_error_) return Error{*build_error_};
  auto window = std::make_shared<FakeWindow>(config.label);
  window->set_visible(config.visible);
  windows_[config.label] = window;
  return WindowHandle(window);
}

Result<std::string> FakeApp::app_log_dir() {
  std::lock_guard lock(mutex_);
  return app_log_dir_;
}

Result<std::string> FakeApp::document_dir() {
  std::lock_guard lock(mutex_);
  return document_dir_;
}

void FakeApp::spawn_async(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  async_tasks_.emplace_back(std::move(task));
}

Status FakeApp::post(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    if (post_error_) return Error{*post_error_};
    // Counted before the work runs, so work reading posted_count() finds itself included. A
    // refused post is neither counted nor run.
    ++posted_;
  }
  work();
  return {};
}

bool FakeApp::on_event_loop_thread() const { return std::this_thread::get_id() == loop_thread_; }

}  // namespace shell::fake
