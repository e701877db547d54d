#pragma once
// What the program registers with the shell before the application is built,
// in the order it registers it, and what a backend builds from it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/app.h"
#include "shell/app_config.h"
#include "shell/events.h"
#include "shell/invocation.h"

namespace shell {

// Called once when the event loop is ready and the configured windows exist;
// an error stops the program.
using SetupStep = std::function<Status(const AppHandle& app)>;

// Called in the running instance with a second launch's arguments and working folder.
using SingleInstanceCallback =
    std::function<void(const AppHandle& app, const std::vector<std::string>& args, const std::string& cwd)>;

// Called in a later launch once it has handed its arguments to the running
// instance, before its process ends with exit code 0; it may end the process
// itself instead.
using HandoverHandler = std::function<void()>;

class Builder {
 public:
  Builder& single_instance(SingleInstanceCallback callback, HandoverHandler on_handed_over = nullptr) {
    single_instance_ = std::move(callback);
    handed_over_ = std::move(on_handed_over);
    return note("single-instance");
  }
  Builder& link_opener() {
    link_opener_ = true;
    return note("link-opener");
  }
  Builder& setup(SetupStep step) {
    setup_ = std::move(step);
    return note("setup");
  }
  Builder& updater() {
    updater_ = true;
    return note("updater");
  }
  Builder& process() {
    process_ = true;
    return note("process");
  }
  template <typename T>
  Builder& manage(std::shared_ptr<T> value) {
    states_.push_back([value](App& app) { app.manage(value); });
    return note(std::string("state:") + typeid(T).name());
  }
  Builder& invoke_handler(InvokeHandler handler) {
    invoke_ = std::move(handler);
    return note("invoke-handler");
  }
  Builder& on_window_event(WindowEventHandler handler) {
    window_event_ = std::move(handler);
    return note("window-event");
  }
  Builder& on_page_load(PageLoadHandler handler) {
    page_load_ = std::move(handler);
    return note("page-load");
  }

  // What was registered, in order, for the backends.
  const std::vector<std::string>& registrations() const { return registrations_; }
  const SingleInstanceCallback& single_instance_callback() const { return single_instance_; }
  const HandoverHandler& handover_handler() const { return handed_over_; }
  bool has_link_opener() const { return link_opener_; }
  bool has_updater() const { return updater_; }
  bool has_process() const { return process_; }
  const SetupStep& setup_step() const { return setup_; }
  // Registers the managed states with `app`, in their order.
  void manage_states(App& app) const {
    for (const auto& manage_state : states_) manage_state(app);
  }
  const InvokeHandler& invoke() const { return invoke_; }
  const WindowEventHandler& window_event_handler() const { return window_event_; }
  const PageLoadHandler& page_load_handler() const { return page_load_; }

 private:
  Builder& note(std::string registration) {
    registrations_.push_back(std::move(registration));
    return *this;
  }

  std::vector<std::string> registrations_;
  SingleInstanceCallback single_instance_;
  HandoverHandler handed_over_;
  bool link_opener_ = false;
  bool updater_ = false;
  bool process_ = false;
  SetupStep setup_;
  std::vector<std::function<void(App&)>> states_;
  InvokeHandler invoke_;
  WindowEventHandler window_event_;
  PageLoadHandler page_load_;
};

// An application built by a backend, ready to run its event loop.
class RunnableApp {
 public:
  virtual ~RunnableApp() = default;
  virtual AppHandle handle() = 0;
  // Runs the event loop: creates the configured windows, calls the setup
  // step, then dispatches events until an orderly exit, reporting the exit
  // request and the exit to `handler`. The exit code, or the setup step's error.
  virtual Result<int> run(RunEventHandler handler) = 0;
};

// Builds the application from the registrations and the configuration. A
// second launch of a single-instance program hands its arguments to the
// running instance and ends its process inside this call.
using Backend = std::function<Result<std::unique_ptr<RunnableApp>>(Builder builder, AppConfig config)>;

}  // namespace shell
