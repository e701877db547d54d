#include "shell/gtk/backend.h"

#include <cstdlib>
#include <filesystem>

#include <gtk/gtk.h>

#include "platform/process/relaunch.h"
#include "shell/gtk/gtk_app.h"
#include "shell/services/launch_handover.h"

namespace shell::gtk {
namespace {

// The built application, ready to run its event loop.
class GtkRunnableApp final : public RunnableApp {
 public:
  explicit GtkRunnableApp(std::shared_ptr<GtkApp> app) : app_(std::move(app)) {}

  AppHandle handle() override { return app_; }
  Result<int> run(RunEventHandler handler) override {
    if (!app_->loop()->on_loop_thread()) return Error{"run() must be called on the thread that built the application"};
    if (Status posted = app_->loop()->post([app = app_, handler = std::move(handler)] { app->start(handler); });
        !posted) {
      return Error{posted.error()};
    }
    app_->loop()->run();
    return app_->finish();
  }

 private:
  const std::shared_ptr<GtkApp> app_;
};

// Set once the application exists; read on the loop thread only.
using AppSlot = std::shared_ptr<std::weak_ptr<GtkApp>>;

std::string working_folder() {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::current_path(error);
  return error ? std::string() : folder.string();
}

// This launch's arguments for the running instance; when they cannot be
// read, it is still told of the launch.
std::vector<std::string> launch_arguments() { return platform::own_arguments().value_or(std::vector<std::string>{}); }

// A later launch's arguments reach the program's callback on the loop thread.
services::SecondLaunchCallback on_second_launch(const Builder& builder, std::shared_ptr<EventLoop> loop, AppSlot slot) {
  return [callback = builder.single_instance_callback(), loop, slot](std::vector<std::string> args, std::string cwd) {
    // Refused only when the loop has ended, when the program no longer listens.
    static_cast<void>(loop->post([callback, slot, args = std::move(args), cwd = std::move(cwd)] {
      if (const std::shared_ptr<GtkApp> app = slot->lock(); app) callback(app, args, cwd);
    }));
  };
}

// Null when the program did not ask to be the single instance. A later launch
// hands its arguments over and ends here with exit code 0.
Result<std::unique_ptr<platform::InstanceListener>> claim_instance(const Builder& builder, const AppConfig& config,
                                                                   const std::shared_ptr<EventLoop>& loop,
                                                                   const AppSlot& slot) {
  if (!builder.single_instance_callback()) return std::unique_ptr<platform::InstanceListener>();
  Result<services::HandoverClaim> claim = services::claim_launch_handover(
      config.identifier, launch_arguments(), working_folder(), on_second_launch(builder, loop, slot));
  if (!claim) return Error{"single instance: " + claim.error()};
  if (claim->handed_over()) {
    if (builder.handover_handler()) builder.handover_handler()();
    std::exit(0);
  }
  return std::move(claim.value().listener);
}

Result<std::unique_ptr<RunnableApp>> build(const BackendOptions& options, Builder builder, AppConfig config) {
  auto loop = std::make_shared<EventLoop>();
  auto slot = std::make_shared<std::weak_ptr<GtkApp>>();
  Result<std::unique_ptr<platform::InstanceListener>> instance = claim_instance(builder, config, loop, slot);
  if (!instance) return Error{instance.error()};
  if (!gtk_init_check(nullptr, nullptr)) return Error{"cannot open the display"};
  std::shared_ptr<GtkApp> app =
      GtkApp::create(std::move(builder), std::move(config), std::move(loop), std::move(instance).value(), options);
  *slot = app;
  return std::unique_ptr<RunnableApp>(std::make_unique<GtkRunnableApp>(app));
}

}  // namespace

Backend backend(BackendOptions options) {
  return [options = std::move(options)](Builder builder, AppConfig config) {
    return build(options, std::move(builder), std::move(config));
  };
}

}  // namespace shell::gtk
