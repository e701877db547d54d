/*
 * Runs the GTK backend inside a test and collects what its pages send back. Tests fill in
 * commands, builder, config and options before run(), which builds the app and routes page calls
 * through handle(). The report command stores a value and, at the expected count, requests the
 * exit that lets run() return. One mutex guards the collected data, which callbacks and other
 * threads may touch during the run. Further helpers build the default config and record program
 * starts before passing them on.
 */
#include "test_shell.h"

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <thread>
#include <vector>

#include <brotli/encode.h>

#include "shell/permissions.h"
#include "shell/services/launch_handover.h"

namespace gtk_test {
namespace {

namespace names = shell::permissions;

constexpr std::chrono::seconds kRunLimit{120};

std::vector<std::uint8_t> compress(std::string_view text) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
  std::size_t size = out.size();
  if (!BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, text.size(),
                             reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data())) {
    throw std::runtime_error("brotli compression failed");
  }
  out.resize(size);
  return out;
}

shell::PageGrant test_grant() {
  shell::PageGrant grant;
  // The common operations below go to these labels only.
  grant.windows = {"main", "tray-menu"};
  for (std::string_view operation :
       {names::kAppVersion, names::kAppName, names::kEventListen, names::kEventUnlisten, names::kWindowIsMaximized,
        names::kWindowMinimize, names::kWindowToggleMaximize, names::kWindowInternalToggleMaximize, names::kWindowClose,
        names::kWindowStartDragging}) {
    grant.operations.emplace_back(operation);
  }
  // Hiding is added for this one window; main is refused it.
  grant.window_operations["tray-menu"] = {std::string(names::kWindowHide)};
  grant.link_scope = {"mailto:*", "tel:*", "http://*", "https://*"};
  return grant;
}

}  // namespace

shell::PageFiles test_page_files() {
  // Built on the first call. The spans handed out below point into it, so it must stay static and
  // unchanged.
  static const std::vector<std::vector<std::uint8_t>> compressed = [] {
    std::vector<std::vector<std::uint8_t>> all;
    for (const PageSource& source : page_sources()) all.push_back(compress(source.text));
    return all;
  }();
  shell::PageFiles files;
  for (std::size_t i = 0; i < compressed.size(); ++i) {
    files.files.push_back({page_sources()[i].path, std::span<const std::uint8_t>(compressed[i])});
  }
  return files;
}

shell::WindowConfig page_window(std::string label, std::string url) {
  shell::WindowConfig window;
  window.label = std::move(label);
  window.url = std::move(url);
  // The parameter has been moved from, so the title is taken from the stored label.
  window.title = window.label;
  window.inner_size = {400, 300};
  return window;
}

shell::AppConfig test_config(std::vector<shell::WindowConfig> windows) {
  shell::AppConfig config;
  config.product_name = "VorntideTest";
  config.main_binary_name = "vorntide-test";
  config.version = "1.2.3";
  config.identifier = "com.vorntide.gtktest";
  config.windows = std::move(windows);
  config.content_security_policy =
      "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; "
      "connect-src 'self' ipc: http://ipc.localhost; font-src 'self' data:; object-src 'none'; base-uri 'self'";
  config.grant = test_grant();
  config.pages = test_page_files();
  return config;
}

// The callback keeps `this`, so the object must stay in place while the builder or its app can
// call it.
TestShell::TestShell(std::vector<shell::WindowConfig> windows) : config(test_config(std::move(windows))) {
  builder.on_page_load([this](const shell::WindowHandle& window, const shell::PageLoadEvent& event) {
    std::lock_guard lock(mutex_);
    page_loads_.push_back({window->label(), event.stage, event.url});
  });
}

// Returning false marks the command as unknown. "report" is handled here first, so an entry of
// that name in `commands` is not reached.
bool TestShell::handle(shell::Invocation& invocation) {
  if (invocation.command != "report") {
    const auto command = commands.find(invocation.command);
    if (command == commands.end()) return false;
    command->second(invocation);
    return true;
  }
  bool complete = false;
  {
    std::lock_guard lock(mutex_);
    reports_.push_back({invocation.window->label(), invocation.args.value("value", shell::Json())});
    // Equality makes only the completing report ask for the exit: with two expected, the second
    // does and a third does not. The answer and the exit request follow outside the lock, because
    // the run event callback takes the same mutex.
    complete = reports_.size() == expected_reports_;
  }
  invocation.responder.resolve(nullptr);
  if (complete) invocation.app->request_exit(0);
  return true;
}

shell::Result<int> TestShell::run() {
  builder.invoke_handler([this](shell::Invocation& invocation) { return handle(invocation); });
  auto built = shell::gtk::backend(options)(builder, config);
  if (!built) return shell::Error{built.error()};
  std::unique_ptr<shell::RunnableApp> runnable = std::move(built).value();
  {
    std::lock_guard lock(mutex_);
    app_ = runnable->handle();
    // Set before the guard thread starts, which would otherwise see an ended run and stop
    // watching.
    running_ = true;
  }
  // Ends a run that hangs. The wait checks running_ itself, so an end signalled before the wait
  // begins is not missed.
  std::thread guard([this, app = runnable->handle()] {
    std::unique_lock lock(mutex_);
    if (!ended_.wait_for(lock, kRunLimit, [this] { return !running_; })) app->request_exit(kTimedOut);
  });
  shell::Result<int> result = runnable->run([this](const shell::RunEvent& event) {
    std::lock_guard lock(mutex_);
    run_events_.push_back(event);
  });
  {
    std::lock_guard lock(mutex_);
    running_ = false;
    app_ = nullptr;
  }
  ended_.notify_all();
  // The thread uses members of this object and must be finished before run() returns.
  guard.join();
  return result;
}

std::vector<Report> TestShell::reports() const {
  std::lock_guard lock(mutex_);
  return reports_;
}

// Gives the first report of that window, or null if there is none. Dumping and parsing turns the
// shell's JSON type into the one the tests compare with.
nlohmann::json TestShell::report_of(const std::string& label) const {
  std::lock_guard lock(mutex_);
  for (const Report& report : reports_) {
    if (report.label == label) return nlohmann::json::parse(report.value.dump());
  }
  return nullptr;
}

std::vector<PageLoad> TestShell::page_loads() const {
  std::lock_guard lock(mutex_);
  return page_loads_;
}

std::vector<shell::RunEvent> TestShell::run_events() const {
  std::lock_guard lock(mutex_);
  return run_events_;
}

shell::AppHandle TestShell::app() const {
  std::lock_guard lock(mutex_);
  return app_;
}

void check_after_setup(TestShell& shell, std::function<void(const shell::AppHandle&)> check) {
  shell.builder.setup([check = std::move(check)](const shell::AppHandle& app) -> shell::Status {
    // The check gets its own thread so that setup can return and the run can go on while it works.
    // Its end requests the exit, without any page report.
    std::thread([app, check] {
      check(app);
      app->request_exit(0);
    }).detach();
    return {};
  });
}

bool eventually(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // The condition is tested before the time, so one that already holds returns true without
  // sleeping.
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

ProgramStarts::ProgramStarts(std::string identifier, shell::gtk::ProgramStarter then)
    : identifier_(std::move(identifier)), then_(std::move(then)) {}

shell::gtk::ProgramStarter ProgramStarts::starter() {
  return [this](const std::filesystem::path& program, const std::vector<std::string>& arguments) {
    {
      // Tested before the start is passed on, so the result shows whether the claim was free at
      // that moment.
      const bool released = claim_is_free();
      std::lock_guard lock(mutex_);
      starts_.push_back({program, arguments, released});
    }
    // Called without the lock, so a slow start does not block starts() in another thread.
    return then_(program, arguments);
  };
}

std::vector<ProgramStart> ProgramStarts::starts() const {
  std::lock_guard lock(mutex_);
  return starts_;
}

// A claim made now becomes the running instance only when no other holds it;
// it is given up again at once.
bool ProgramStarts::claim_is_free() const {
  const shell::Result<shell::services::HandoverClaim> claim =
      shell::services::claim_launch_handover(identifier_, {}, "/", [](auto, auto) {});
  // A failed claim counts as not free, as does one handed over to a running instance.
  return claim.ok() && !claim->handed_over();
}

}  // namespace gtk_test
