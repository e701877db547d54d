#pragma once
// The running application of the GTK backend: the App that the program sees,
// and what the backend's parts share (configuration, handlers, event loop,
// web context, windows, the pages' pending calls, the services).

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/instance/single_instance.h"
#include "shell/app.h"
#include "shell/app_config.h"
#include "shell/builder.h"
#include "shell/gtk/backend_options.h"
#include "shell/gtk/event_loop.h"
#include "shell/gtk/page_replies.h"
#include "shell/gtk/running_scripts.h"
#include "shell/gtk/tray_icon.h"
#include "shell/gtk/web_context.h"
#include "shell/gtk/window_registry.h"
#include "shell/retained_events.h"
#include "shell/services/updater_service.h"

namespace shell::gtk {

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
