/*
 * Runs the GTK application from its creation to its exit code, and holds the event loop and the
 * web context it stands on. create() makes the web context and then the app; start() opens the
 * configured windows and runs the program's setup step; finish() takes everything down after the
 * loop has returned. Events and the building of windows and tray icons go to the loop thread,
 * though the caller may be on another. Both exit_now() and fail() lead to the loop's end, and
 * finish() turns what they stored into the result.
 */
#include "shell/gtk/gtk_app.h"

#include <filesystem>
#include <string_view>
#include <utility>

#include "platform/files/log_paths.h"
#include "platform/process/relaunch.h"
#include "shell/gtk/page_scheme.h"

namespace shell::gtk {
namespace {

// The caller owns the returned reference. An empty folder name selects the store that writes
// nothing to disk.
WebKitWebsiteDataManager* data_manager(const std::string& folder) {
  if (folder.empty()) return webkit_website_data_manager_new_ephemeral();
  const std::string cache = (std::filesystem::path(folder) / "cache").string();
  return webkit_website_data_manager_new("base-data-directory", folder.c_str(), "base-cache-directory", cache.c_str(),
                                         nullptr);
}

// How long an exit waits for scripts already sent to the pages, and how often it looks.
constexpr auto kScriptsGrace = std::chrono::milliseconds(1000);
constexpr guint kScriptsPollMs = 10;

std::unique_ptr<services::UpdaterService> updater_of(const BackendOptions& options, const Builder& builder,
                                                     const AppConfig& config) {
  if (!builder.has_updater()) return nullptr;
  if (options.make_updater) return options.make_updater(config);
  return std::make_unique<services::UpdaterService>(config.updater, config.version);
}

ProgramStarter starter_of(const BackendOptions& options) {
  if (options.start_program) return options.start_program;
  return platform::relaunch_program;
}

// Local storage and the rest of the web data persist in the per-user data
// folder; without one they live in memory for this run.
std::string web_data_of(const AppConfig& config) {
  Result<std::string> folder = web_data_folder(config.identifier);
  return folder ? folder.value() : std::string();
}

}  // namespace

EventLoop::EventLoop() : loop_thread_(std::this_thread::get_id()), loop_(g_main_loop_new(nullptr, FALSE)) {}

EventLoop::~EventLoop() {
  {
    std::lock_guard lock(mutex_);
    if (idle_source_ != 0) g_source_remove(idle_source_);
  }
  g_main_loop_unref(loop_);
}

Status EventLoop::post(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  if (ended_) return Error{"the event loop has ended"};
  queue_.push_back(std::move(work));
  // One pending source serves the whole queue: three posts before it fires add three entries but a
  // single source.
  if (idle_source_ == 0) idle_source_ = g_idle_add_full(G_PRIORITY_DEFAULT, &EventLoop::run_queued, this, nullptr);
  return {};
}

bool EventLoop::on_loop_thread() const { return std::this_thread::get_id() == loop_thread_; }

std::deque<std::function<void()>> EventLoop::take_queue() {
  // Cleared under the same lock as the queue, so a post made while the work runs adds a new
  // source.
  std::lock_guard lock(mutex_);
  idle_source_ = 0;
  return std::exchange(queue_, {});
}

gboolean EventLoop::run_queued(gpointer self) {
  for (auto& work : static_cast<EventLoop*>(self)->take_queue()) work();
  return G_SOURCE_REMOVE;
}

void EventLoop::run() {
  g_main_loop_run(loop_);
  {
    std::lock_guard lock(mutex_);
    // From here post() refuses, so the take below gets the last work there will be. take_queue()
    // also zeroes the removed source's id, which keeps the destructor from removing it again.
    ended_ = true;
    if (idle_source_ != 0) g_source_remove(idle_source_);
  }
  for (auto& work : take_queue()) work();
}

void EventLoop::quit() { g_main_loop_quit(loop_); }

WebContext WebContext::create(const AppConfig& config, const std::string& data_folder) {
  WebKitWebsiteDataManager* manager = data_manager(data_folder);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);
  const std::string scheme(kPageScheme);
  register_page_scheme(context, scheme, config);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  return WebContext(context);
}

WebContext::WebContext(WebContext&& other) noexcept : context_(std::exchange(other.context_, nullptr)) {}

WebContext::~WebContext() { release(); }

void WebContext::release() {
  // The pointer is cleared with the release, so finish() can let go early and the destructor then
  // does nothing.
  if (context_ != nullptr) g_object_unref(std::exchange(context_, nullptr));
}

Result<std::string> web_data_folder(const std::string& identifier) {
  const std::optional<std::string> logs = platform::user_log_dir(identifier);
  if (!logs) return Error{"no per-user data folder (neither XDG_DATA_HOME nor HOME is usable)"};
  // Sits beside the log folder: logs in /a/b/logs put the web data in /a/b/webdata.
  return (std::filesystem::path(*logs).parent_path() / "webdata").string();
}

std::shared_ptr<GtkApp> GtkApp::create(Builder builder, AppConfig config, std::shared_ptr<EventLoop> loop,
                                       std::unique_ptr<platform::InstanceListener> instance,
                                       const BackendOptions& options) {
  // Reads `config` before the next statement moves it away.
  WebContext context = WebContext::create(config, web_data_of(config));
  auto app = std::make_shared<GtkApp>(std::move(builder), std::move(config), std::move(loop), std::move(context),
                                      std::move(instance), options);
  // Called after make_shared, when shared_from_this() works on the app; inside the constructor it
  // would throw.
  app->builder_.manage_states(*app);
  return app;
}

// Members are initialised in the order of their declaration, so builder_, config_ and loop_ must
// be declared ahead of the members built from them; the parameters are already moved from by then.
GtkApp::GtkApp(Builder builder, AppConfig config, std::shared_ptr<EventLoop> loop, WebContext web_context,
               std::unique_ptr<platform::InstanceListener> instance, const BackendOptions& options)
    : builder_(std::move(builder)),
      config_(std::move(config)),
      loop_(std::move(loop)),
      web_context_(std::move(web_context)),
      replies_(std::make_shared<PageReplies>(loop_)),
      updater_(updater_of(options, builder_, config_)),
      start_program_(starter_of(options)),
      instance_(std::move(instance)) {}

GtkApp::~GtkApp() = default;

Status GtkApp::emit(std::string_view name, const Json& payload) { return dispatch(name, payload, std::nullopt); }

Status GtkApp::emit_retained(std::string_view name, const Json& payload, std::uint64_t generation) {
  return dispatch(name, payload, generation);
}

// Keeping and sending happen together on the loop thread, where pages subscribe.
Status GtkApp::dispatch(std::string_view name, const Json& payload, std::optional<std::uint64_t> generation) {
  // The work owns copies of the name and payload and a share of the app, as it may run after the
  // caller has returned.
  const auto send = [self = shared_from_this(), name = std::string(name), payload, generation] {
    if (generation) self->retained_.keep(name, payload, *generation);
    const std::string script = event_script(name, payload);
    for (const auto& window : self->windows_.all()) {
      if (window->web_view() != nullptr) window->run_script(script);
    }
  };
  // On the loop thread the event goes out before this returns; elsewhere success means only that
  // it was queued.
  if (loop_->on_loop_thread()) {
    send();
    return {};
  }
  return loop_->post(send);
}

const Json* GtkApp::retained(std::string_view name) const { return retained_.latest(name); }

void GtkApp::request_exit(int exit_code) {
  // Refused only when the loop has ended already.
  static_cast<void>(loop_->post([self = shared_from_this(), exit_code] { self->exit_now(exit_code); }));
}

void GtkApp::exit_now(int exit_code) {
  // The first request wins: after exit code 3, a later request for 0 changes nothing, even one
  // made by the handler below.
  if (exiting_) return;
  exiting_ = true;
  if (run_event_handler_) {
    run_event_handler_(RunEvent{RunEventKind::ExitRequested, exit_code});
    run_event_handler_(RunEvent{RunEventKind::Exit, std::nullopt});
  }
  exit_code_ = exit_code;
  // Events emitted before the request still reach their pages, which may answer them.
  quit_after_scripts(std::chrono::steady_clock::now() + kScriptsGrace);
}

// Looks again through one-shot timers instead of blocking, so the loop keeps running and the
// scripts can finish. The deadline passes unchanged from look to look, which bounds the whole
// wait.
void GtkApp::quit_after_scripts(std::chrono::steady_clock::time_point deadline) {
  if (running_scripts_->count() == 0 || std::chrono::steady_clock::now() >= deadline) {
    loop_->quit();
    return;
  }
  struct Wait {
    std::shared_ptr<GtkApp> app;
    std::chrono::steady_clock::time_point deadline;
  };
  // GLib deletes the Wait once the timer is removed; until then its shared_ptr keeps the app
  // alive.
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, kScriptsPollMs,
      [](gpointer data) -> gboolean {
        const auto* wait = static_cast<Wait*>(data);
        wait->app->quit_after_scripts(wait->deadline);
        return G_SOURCE_REMOVE;
      },
      new Wait{shared_from_this(), deadline}, [](gpointer data) { delete static_cast<Wait*>(data); });
}

Result<CursorPosition> GtkApp::cursor_position() {
  return run_on_event_loop<CursorPosition>(*this, []() -> Result<CursorPosition> {
    std::optional<CursorPosition> position = pointer_position();
    if (!position) return Error{"there is no pointer"};
    return *position;
  });
}

WindowHandle GtkApp::get_window(std::string_view label) { return windows_.find(label); }

Result<WindowHandle> GtkApp::build_window(const WindowConfig& config) {
  return run_on_event_loop<WindowHandle>(
      *this, [self = shared_from_this(), config] { return build_web_window(*self, config); });
}

// `config` is captured by reference and moved from on the loop thread, so this must not return
// before the work is done. The icon gets a weak pointer because the app owns the icon, and a
// shared one would form a cycle.
Status GtkApp::build_tray_icon(TrayIconConfig config) {
  struct Built {};
  Result<Built> built = run_on_event_loop<Built>(*this, [self = shared_from_this(), &config]() -> Result<Built> {
    Result<std::unique_ptr<TrayIcon>> icon = TrayIcon::create(std::move(config), self->weak_from_this());
    if (!icon) return Error{icon.error()};
    self->tray_icons_.push_back(std::move(icon).value());
    return Built{};
  });
  if (!built) return Error{built.error()};
  return {};
}

std::optional<Image> GtkApp::default_window_icon() { return config_.default_window_icon; }

Result<std::string> GtkApp::app_log_dir() {
  std::optional<std::string> folder = platform::user_log_dir(config_.identifier);
  if (!folder) return Error{"no per-user data folder for the log (neither XDG_DATA_HOME nor HOME is usable)"};
  return *folder;
}

// The XDG user Documents folder; where the user's folders are not
// configured, XDG's default "~/Documents".
Result<std::string> GtkApp::document_dir() {
  if (const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS); folder != nullptr) {
    return std::string(folder);
  }
  const char* home = g_get_home_dir();
  // A relative home is refused, as the result would then depend on the working folder.
  if (home == nullptr || home[0] != '/') return Error{"the user has no home folder"};
  return std::string(home) + "/Documents";
}

// Nothing joins the thread, so the task must own what it uses; an exception that leaves it ends
// the process.
void GtkApp::spawn_async(std::function<void()> task) { std::thread(std::move(task)).detach(); }

Status GtkApp::post(std::function<void()> work) { return loop_->post(std::move(work)); }

bool GtkApp::on_event_loop_thread() const { return loop_->on_loop_thread(); }

void GtkApp::report_window_event(const WindowHandle& window, WindowEvent& event) const {
  if (builder_.window_event_handler()) builder_.window_event_handler()(window, event);
}

void GtkApp::report_page_load(const WindowHandle& window, const PageLoadEvent& event) const {
  if (builder_.page_load_handler()) builder_.page_load_handler()(window, event);
}

// Returns at the first window that cannot be built, before the setup step; a setup step that does
// run finds the configured windows already built.
void GtkApp::start(RunEventHandler handler) {
  run_event_handler_ = std::move(handler);
  for (const WindowConfig& window : config_.windows) {
    if (Result<WindowHandle> built = build_web_window(*this, window); !built) {
      return fail("window `" + window.label + "`: " + built.error());
    }
  }
  if (!builder_.setup_step()) return;
  if (Status setup = builder_.setup_step()(shared_from_this()); !setup) fail(setup.error());
}

// Ends the loop at once, without the exit events or the wait for scripts of exit_now().
void GtkApp::fail(std::string error) {
  failure_ = std::move(error);
  loop_->quit();
}

// The windows are destroyed while the web context is still held. A stored failure takes precedence
// over the exit code.
Result<int> GtkApp::finish() {
  for (const auto& window : windows_.all()) {
    if (GtkWindow* widget = window->gtk_window(); widget != nullptr) gtk_widget_destroy(GTK_WIDGET(widget));
  }
  tray_icons_.clear();
  replies_->clear();
  web_context_.release();
  instance_.reset();
  if (failure_) return Error{*failure_};
  return exit_code_;
}

void GtkApp::release_instance() { instance_.reset(); }

// The lookups that can fail come first, so an error there leaves this process the single instance.
// The claim must be gone before the program starts again: a new process that found it would hand
// its arguments over and exit. None means the start succeeded.
std::optional<std::string> GtkApp::start_again(const std::optional<std::filesystem::path>& program) {
  if (!program) return std::string("cannot find the program's file");
  const std::optional<std::vector<std::string>> arguments = platform::own_arguments();
  if (!arguments) return std::string("cannot read the running program's arguments");
  struct Released {};
  const Result<Released> released =
      run_on_event_loop<Released>(*this, [self = shared_from_this()]() -> Result<Released> {
        self->release_instance();
        return Released{};
      });
  if (!released) return released.error();
  return start_program_(*program, *arguments);
}

}  // namespace shell::gtk
