#include "shell/gtk/page_events.h"

namespace shell::gtk {
namespace {

// JSON text is a valid script literal; bytes that are not UTF-8 become U+FFFD.
std::string literal(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

std::string event_script(std::string_view name, const Json& payload) {
  return "window.__VORNTIDE__ && window.__VORNTIDE__.__dispatch(" + literal(Json(std::string(name))) + ", " +
         literal(payload) + ");";
}

std::string progress_script(std::uint64_t handler, const Json& message) {
  return "window.__VORNTIDE__ && window.__VORNTIDE__.__progress(" + std::to_string(handler) + ", " + literal(message) +
         ");";
}

}  // namespace shell::gtk
