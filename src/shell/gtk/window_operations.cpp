// The page API's window, event and application operations.
#include "shell/gtk/page_call.h"
#include "shell/permissions.h"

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

}  // namespace

void add_window_operations(OperationTable& table) {
  table.emplace(names::kWindowHide, hide);
  table.emplace(names::kWindowMinimize, minimize);
  table.emplace(names::kWindowToggleMaximize, toggle_maximize);
  table.emplace(names::kWindowInternalToggleMaximize, toggle_maximize);
  table.emplace(names::kWindowIsMaximized, is_maximized);
  table.emplace(names::kWindowClose, close);
  table.emplace(names::kWindowStartDragging, start_dragging);
  table.emplace(names::kEventListen, listen);
  table.emplace(names::kEventUnlisten, unlisten);
  table.emplace(names::kAppVersion, app_version);
  table.emplace(names::kAppName, app_name);
}

}  // namespace shell::gtk
