#pragma once
// The running application of the GTK backend: the App that the program sees,
// and what the backend's parts share (configuration, handlers, event loop,
// web context, windows, the pages' pending calls, the services).

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <glib.h>
#include <webkit2/webkit2.h>

#include "platform/instance/single_instance.h"
#include "shell/app.h"
#include "shell/app_config.h"
#include "shell/builder.h"
#include "shell/gtk/backend.h"
#include "shell/gtk/page_bridge.h"
#include "shell/gtk/tray_icon.h"
#include "shell/gtk/web_window.h"
#include "shell/result.h"
#include "shell/retained_events.h"
#include "shell/services/updater_service.h"

namespace shell::gtk {

// The GLib main loop of the default context and the queue of work handed to
// it from any thread. Every piece of posted work either runs on the loop
// thread, in order, or is refused at post time.
class EventLoop {
 public:
  // The calling thread becomes the loop thread.
  EventLoop();
  ~EventLoop();
  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;

  // Queues `work` for the loop thread; refused once the loop has ended.
  Status post(std::function<void()> work);
  bool on_loop_thread() const;

  // Dispatches events until quit(); then runs the work still queued and
  // refuses any further post. Loop thread only, once.
  void run();
  // Loop thread only.
  void quit();

 private:
  static gboolean run_queued(gpointer self);
  std::deque<std::function<void()>> take_queue();

  const std::thread::id loop_thread_;
  GMainLoop* const loop_;
  std::mutex mutex_;
  std::deque<std::function<void()>> queue_;  // guarded by mutex_
  guint idle_source_ = 0;                    // guarded by mutex_; 0 when none is pending
  bool ended_ = false;                       // guarded by mutex_
};

// The web context all windows share: web data kept in a per-user folder (so
// local storage survives restarts) and the scheme that serves the page files.
class WebContext {
 public:
  // Loop thread. Web data goes to `data_folder`; empty: kept in memory only.
  static WebContext create(const AppConfig& config, const std::string& data_folder);
  WebContext(WebContext&& other) noexcept;
  WebContext& operator=(WebContext&&) = delete;
  ~WebContext();

  // Null once released.
  WebKitWebContext* get() const { return context_; }
  // Loop thread, when the loop has ended: the context is not freed on whichever
  // thread lets go of the application last.
  void release();

 private:
  explicit WebContext(WebKitWebContext* context) : context_(context) {}
  WebKitWebContext* context_;
};

// The per-user folder of the web data of application `identifier`
// (beside its log folder), or none when there is no per-user data folder.
Result<std::string> web_data_folder(const std::string& identifier);

class GtkApp final : public App, public std::enable_shared_from_this<GtkApp> {
 public:
  // Loop thread, after GTK is initialised. `instance` keeps this process the
  // single running instance (null when the program did not ask for one).
  static std::shared_ptr<GtkApp> create(Builder builder, AppConfig config, std::shared_ptr<EventLoop> loop,
                                        std::unique_ptr<platform::InstanceListener> instance,
                                        const BackendOptions& options);
  GtkApp(Builder builder, AppConfig config, std::shared_ptr<EventLoop> loop, WebContext web_context,
         std::unique_ptr<platform::InstanceListener> instance, const BackendOptions& options);
  ~GtkApp() override;

  Status emit(std::string_view name, const Json& payload) override;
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
  Status post(std::function<void()> work) override;
  bool on_event_loop_thread() const override;

  const Builder& builder() const { return builder_; }
  const AppConfig& config() const { return config_; }
  const std::shared_ptr<EventLoop>& loop() const { return loop_; }
  WebContext& web_context() { return web_context_; }
  WindowRegistry& windows() { return windows_; }
  PageReplies& replies() { return *replies_; }
  const std::shared_ptr<RunningScripts>& running_scripts() const { return running_scripts_; }
  // Null when the program did not register the updater.
  services::UpdaterService* updater() { return updater_.get(); }

  // Loop thread: the latest retained payload of `name`, or null.
  const Json* retained(std::string_view name) const;

  // Loop thread. Runs the program's window-event handler; without one the
  // event keeps its defaults.
  void report_window_event(const WindowHandle& window, WindowEvent& event) const;
  void report_page_load(const WindowHandle& window, const PageLoadEvent& event) const;

  // Loop thread: the running part of the application's life.
  void start(RunEventHandler handler);
  // Ends the loop with the error of a failed start.
  void fail(std::string error);
  // Loop thread, after the loop: destroys the windows and icons and forgets
  // the pages' waiting calls. The exit code, or the start's error.
  Result<int> finish();
  // Stops being the single running instance (before starting the program again).
  void release_instance();
  // Any thread: ends the single-instance claim on the loop thread, then starts
  // `program` (none: not found) with this process's arguments. The error text when it cannot;
  // the caller then ends the process.
  std::optional<std::string> start_again(const std::optional<std::filesystem::path>& program);

 private:
  // Sends `payload` to every webview; `generation` set: keeps it as retained first.
  Status dispatch(std::string_view name, const Json& payload, std::optional<std::uint64_t> generation);
  void exit_now(int exit_code);
  // Ends the loop once the scripts sent to the pages have run, or at `deadline`.
  void quit_after_scripts(std::chrono::steady_clock::time_point deadline);

  const Builder builder_;
  const AppConfig config_;
  const std::shared_ptr<EventLoop> loop_;
  WebContext web_context_;
  WindowRegistry windows_;
  const std::shared_ptr<PageReplies> replies_;
  const std::shared_ptr<RunningScripts> running_scripts_ = std::make_shared<RunningScripts>();
  const std::unique_ptr<services::UpdaterService> updater_;
  const ProgramStarter start_program_;
  std::unique_ptr<platform::InstanceListener> instance_;  // loop thread
  std::vector<std::unique_ptr<TrayIcon>> tray_icons_;     // loop thread
  RunEventHandler run_event_handler_;                     // loop thread
  RetainedEvents retained_;                               // loop thread
  bool exiting_ = false;                                  // loop thread
  int exit_code_ = 0;                                     // loop thread
  std::optional<std::string> failure_;                    // loop thread
};

}  // namespace shell::gtk
