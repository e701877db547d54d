#pragma once
// The built application of the GTK backend, ready to run its event loop.

#include <memory>

#include "shell/builder.h"
#include "shell/gtk/gtk_app.h"

namespace shell::gtk {

class GtkRunnableApp final : public RunnableApp {
 public:
  explicit GtkRunnableApp(std::shared_ptr<GtkApp> app) : app_(std::move(app)) {}

  AppHandle handle() override { return app_; }
  Result<int> run(RunEventHandler handler) override;

 private:
  const std::shared_ptr<GtkApp> app_;
};

}  // namespace shell::gtk
