// The shell operations a page calls through its page API: the window, event
// and application operations, and the link opener, process and updater
// services, each service served only when the program registered it.
#include <fmt/format.h>
#include <gio/gio.h>
#include <spdlog/spdlog.h>

#include "platform/process/relaunch.h"
#include "shell/gtk/gtk_app.h"
#include "shell/permissions.h"
#include "shell/services/page_grant_check.h"

namespace shell::gtk {
namespace {

namespace names = shell::permissions;

void done(const PageCall& call) { call.answer(Json(nullptr)); }

void hide(const PageCall& call) {
  call.window.set_visible(false);
  done(call);
}

void minimize(const PageCall& call) {
  call.window.minimize();
  done(call);
}

void toggle_maximize(const PageCall& call) {
  call.window.toggle_maximize();
  done(call);
}

void is_maximized(const PageCall& call) { call.answer(Json(call.window.is_maximized())); }

void close(const PageCall& call) {
  done(call);
  call.window.request_close();
}

void start_dragging(const PageCall& call) {
  call.window.start_dragging();
  done(call);
}

// The event a listen or unlisten call names; answers the call with an error when it names none.
const std::string* event_name(const PageCall& call) {
  const auto event = call.args.find("event");
  if (event == call.args.end() || !event->is_string()) {
    call.answer(Error{"an event name is required"});
    return nullptr;
  }
  return event->get_ptr<const std::string*>();
}

// Listening needs only the grant: every event reaches every page, whose API
// hands it to the listeners of its name. The answer carries the latest
// payload of a retained event: {"latest": payload}, else null.
void listen(const PageCall& call) {
  const std::string* event = event_name(call);
  if (event == nullptr) return;
  const Json* latest = call.app.retained(*event);
  call.answer(latest == nullptr ? Json(nullptr) : Json{{"latest", *latest}});
}

void unlisten(const PageCall& call) {
  if (event_name(call) != nullptr) done(call);
}

void app_version(const PageCall& call) { call.answer(Json(call.app.config().version)); }

void app_name(const PageCall& call) { call.answer(Json(call.app.config().product_name)); }

std::optional<std::string> string_arg(const PageCall& call, const char* name) {
  const auto found = call.args.find(name);
  if (found == call.args.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

std::optional<std::uint64_t> number_arg(const PageCall& call, const char* name) {
  const auto found = call.args.find(name);
  if (found == call.args.end() || !found->is_number_unsigned()) return std::nullopt;
  return found->get<std::uint64_t>();
}

void open_url(const PageCall& call) {
  if (!call.app.builder().has_link_opener()) return call.answer(Error{"the link opener is not available"});
  const std::optional<std::string> url = string_arg(call, "url");
  if (!url) return call.answer(Error{"a URL is required"});
  if (!services::link_in_scope(call.app.config().grant, *url)) {
    return call.answer(Error{fmt::format("the link opener may not open {}", *url)});
  }
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(url->c_str(), nullptr, &error)) {
    const std::string message = fmt::format("cannot open {}: {}", *url, error->message);
    g_error_free(error);
    return call.answer(Error{message});
  }
  call.answer(Json(nullptr));
}

void exit_process(const PageCall& call) {
  if (!call.app.builder().has_process()) return call.answer(Error{"the process service is not available"});
  const auto code = call.args.find("code");
  if (code != call.args.end() && !code->is_number_integer())
    return call.answer(Error{"the exit code must be an integer"});
  call.answer(Json(nullptr));
  call.app.request_exit(code == call.args.end() ? 0 : code->get<int>());
}

void restart(const PageCall& call) {
  if (!call.app.builder().has_process()) return call.answer(Error{"the process service is not available"});
  if (const std::optional<std::string> error = call.app.start_again(platform::own_program_file()); error) {
    return call.answer(Error{fmt::format("cannot restart: {}", *error)});
  }
  call.answer(Json(nullptr));
  call.app.request_exit(0);
}

void check_update(const PageCall& call) {
  services::UpdaterService* updater = call.app.updater();
  if (updater == nullptr) return call.answer(Error{"the updater is not available"});
  call.app.spawn_async([app = call.app.shared_from_this(), updater,
                        responder = call.responder("update check ended without an answer")]() mutable {
    Result<services::UpdateCheck> found = updater->check();
    if (!found) return responder.reject(found.error());
    responder.resolve(
        Json{{"update", found->update}, {"id", found->update_id ? Json(*found->update_id) : Json(nullptr)}});
  });
}

// On Linux no installer starts the new program, so after an install the
// program starts it and then ends with exit code 0. The install stands
// when the start fails; the failure goes to the log.
void start_installed(GtkApp& app, services::UpdaterService& updater) {
  Result<std::filesystem::path> installed = updater.program_file();
  const std::optional<std::string> error = app.start_again(installed ? std::optional(installed.value()) : std::nullopt);
  if (error) spdlog::error("the update is installed, but the new program did not start: {}", *error);
  app.request_exit(0);
}

// Progress goes to the calling page; after a successful install the program
// answers the page, starts the new program and ends with exit code 0.
void download_and_install(const PageCall& call) {
  services::UpdaterService* updater = call.app.updater();
  if (updater == nullptr) return call.answer(Error{"the updater is not available"});
  const std::optional<std::uint64_t> update = number_arg(call, "update");
  const std::optional<std::uint64_t> progress = number_arg(call, "progress");
  if (!update || !progress) return call.answer(Error{"an update and a progress handler are required"});
  call.app.spawn_async([app = call.app.shared_from_this(), window = call.window.shared_from_this(), updater,
                        update = *update, progress = *progress,
                        responder = call.responder("update install ended without an answer")]() mutable {
    const auto report = [&](const Json& message) {
      static_cast<void>(window->eval(progress_script(progress, message)));
    };
    const auto installed = [&] {
      responder.resolve(Json(nullptr));
      start_installed(*app, *updater);
    };
    if (Status status = updater->download_and_install(update, report, installed); !status) {
      responder.reject(status.error());
    }
  });
}

}  // namespace

const OperationTable& page_operations() {
  static const OperationTable table = [] {
    OperationTable all;
    all.emplace(names::kWindowHide, hide);
    all.emplace(names::kWindowMinimize, minimize);
    all.emplace(names::kWindowToggleMaximize, toggle_maximize);
    all.emplace(names::kWindowInternalToggleMaximize, toggle_maximize);
    all.emplace(names::kWindowIsMaximized, is_maximized);
    all.emplace(names::kWindowClose, close);
    all.emplace(names::kWindowStartDragging, start_dragging);
    all.emplace(names::kEventListen, listen);
    all.emplace(names::kEventUnlisten, unlisten);
    all.emplace(names::kAppVersion, app_version);
    all.emplace(names::kAppName, app_name);
    all.emplace(names::kOpenerOpenUrl, open_url);
    all.emplace(names::kProcessExit, exit_process);
    all.emplace(names::kProcessRestart, restart);
    all.emplace(names::kUpdaterCheck, check_update);
    all.emplace(names::kUpdaterDownloadAndInstall, download_and_install);
    return all;
  }();
  return table;
}

}  // namespace shell::gtk
