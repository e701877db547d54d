#pragma once
// GLib's logging (GLib, GTK, WebKit and the other libraries of this process)
// as records of the program's log. Once routed, no GLib record reaches
// standard output, which carries the program's results, whatever
// G_MESSAGES_DEBUG asks for.

#include <string_view>

#include <spdlog/common.h>

namespace shell::gtk {

// Takes a record: its level, its GLib log domain as target ("GLib" when it
// has none) and its message.
using LogRecordSink = void (*)(spdlog::level::level_enum level, std::string_view target, std::string_view message);

// Takes GLib's records over, once per process (later calls change nothing):
// those at the level set last or above go to `sink`; all are dropped until a
// level is set. A fatal record also goes to standard error, as the process
// ends with it. WebKit's helper processes, started later, write no GLib
// debug or info records (G_MESSAGES_DEBUG is dropped from the environment).
// Call it before any other thread runs.
void route_glib_log(LogRecordSink sink);

// The least severe level that reaches the sink.
void set_glib_log_level(spdlog::level::level_enum most_verbose);

}  // namespace shell::gtk
