/*
 * Queues the application's start before entering the loop, so that the start runs inside it, and
 * takes the result from finish() once the loop returns.
 */
#include "shell/gtk/runnable_app.h"

namespace shell::gtk {

Result<int> GtkRunnableApp::run(RunEventHandler handler) {
  if (!app_->loop()->on_loop_thread()) return Error{"run() must be called on the thread that built the application"};
  if (Status posted = app_->loop()->post([app = app_, handler = std::move(handler)] { app->start(handler); });
      !posted) {
    return Error{posted.error()};
  }
  app_->loop()->run();
  return app_->finish();
}

}  // namespace shell::gtk
