#pragma once
// A backend for tests: builds a FakeApp from the registrations and runs a
// stand-in event loop whose events the test fires.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/builder.h"
#include "shell/fake/fake_app.h"

namespace shell::fake {

class FakeRunnableApp final : public RunnableApp {
 public:
  // What the test does while the loop runs, after the setup step.
  using Script = std::function<void(FakeRunnableApp& running)>;

  FakeRunnableApp(Builder builder, AppConfig config);

  const std::shared_ptr<FakeApp>& app() const { return app_; }
  const Builder& builder() const { return builder_; }
  const AppConfig& config() const { return config_; }
  void while_running(Script script) { script_ = std::move(script); }

  // Events as the shell delivers them, on the calling thread.
  // A close request to the window `label`; true when the handler vetoed it,
  // false also when there is no such window.
  bool request_close(const std::string& label);
  void load_page(const std::string& label, PageLoadStage stage);
  // To the handler of the last tray icon built; false when none was built.
  bool click_tray_icon(const TrayIconEvent& event);
  void second_launch(const std::vector<std::string>& args, const std::string& cwd);

  AppHandle handle() override { return app_; }
  // Creates the configured windows, runs the setup step and the script, and
  // returns the code of the first exit request (an error when the script
  // requests none).
  Result<int> run(RunEventHandler handler) override;

 private:
  const Builder builder_;
  const AppConfig config_;
  const std::shared_ptr<FakeApp> app_ = FakeApp::create();
  Script script_;
};

// A backend building FakeRunnableApps; `on_built` sees each before it runs.
Backend backend(std::function<void(FakeRunnableApp& built)> on_built);

}  // namespace shell::fake
