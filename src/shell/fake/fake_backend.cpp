/*
 * Builds an in-memory application from the registrations and lets the test play the event loop.
 * The managed states go in at construction, and the test's script runs inside run(), firing events
 * that call the registered handlers directly on its own thread.
 */
#include "shell/fake/fake_backend.h"

namespace shell::fake {

FakeRunnableApp::FakeRunnableApp(Builder builder, AppConfig config)
    : builder_(std::move(builder)), config_(std::move(config)) {
  builder_.manage_states(*app_);
  app_->set_default_window_icon(config_.default_window_icon);
}

bool FakeRunnableApp::request_close(const std::string& label) {
  const WindowHandle window = app_->get_window(label);
  if (!window) return false;
  WindowEvent event(WindowEventKind::CloseRequested);
  builder_.window_event_handler()(window, event);
  return event.close_prevented();
}

void FakeRunnableApp::load_page(const std::string& label, PageLoadStage stage) {
  builder_.page_load_handler()(app_->get_window(label), PageLoadEvent{stage, label});
}

bool FakeRunnableApp::click_tray_icon(const TrayIconEvent& event) {
  // This is a copy, so the handler runs without the application's lock.
  const std::vector<TrayIconConfig> icons = app_->tray_icons();
  if (icons.empty()) return false;
  icons.back().on_event(app_, event);
  return true;
}

void FakeRunnableApp::second_launch(const std::vector<std::string>& args, const std::string& cwd) {
  builder_.single_instance_callback()(app_, args, cwd);
}

Result<int> FakeRunnableApp::run(RunEventHandler handler) {
  for (const WindowConfig& window : config_.windows) app_->add_window(window.label)->set_visible(window.visible);
  // Installed before the setup step, so an exit requested during setup is reported too.
  app_->set_run_event_handler(std::move(handler));
  if (Status setup = builder_.setup_step()(app_); !setup) return Error{setup.error()};
  if (script_) script_(*this);
  if (!app_->wait_for_exit_request()) return Error{"no exit was requested"};
  // The first request wins: codes 0 and then 3 give 0.
  return app_->exit_requests().front();
}

Backend backend(std::function<void(FakeRunnableApp& built)> on_built) {
  return [on_built = std::move(on_built)](Builder builder, AppConfig config) -> Result<std::unique_ptr<RunnableApp>> {
    auto built = std::make_unique<FakeRunnableApp>(std::move(builder), std::move(config));
    // The last point where the concrete type is at hand, so a test sets its script here.
    on_built(*built);
    return std::unique_ptr<RunnableApp>(std::move(built));
  };
}

}  // namespace shell::fake
