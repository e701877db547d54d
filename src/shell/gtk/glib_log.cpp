/*
 * Installs a GLib log writer that maps each record's flags to an spdlog level and passes its
 * domain and message to one process-wide sink. The sink and the least level are atomics, since
 * GLib calls the writer on whichever thread logs.
 */
#include "shell/gtk/glib_log.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <optional>

#include <glib.h>

namespace shell::gtk {
namespace {

std::atomic<LogRecordSink> record_sink{nullptr};
// `off` ranks above every level that level_of() returns, so no record passes until a level is set;
// with `info`, a warning passes and a debug record does not.
std::atomic<spdlog::level::level_enum> least_level{spdlog::level::off};

spdlog::level::level_enum level_of(GLogLevelFlags flags) {
  if ((flags & G_LOG_LEVEL_ERROR) != 0) return spdlog::level::critical;
  if ((flags & G_LOG_LEVEL_CRITICAL) != 0) return spdlog::level::err;
  if ((flags & G_LOG_LEVEL_WARNING) != 0) return spdlog::level::warn;
  if ((flags & (G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO)) != 0) return spdlog::level::info;
  return spdlog::level::debug;
}

// The view points into GLib's own field and holds only during the writer call, so a sink that
// keeps the text must copy it. A negative length marks NUL-terminated text.
std::optional<std::string_view> field(const GLogField* fields, gsize count, const char* key) {
  for (gsize index = 0; index < count; ++index) {
    if (std::strcmp(fields[index].key, key) != 0 || fields[index].value == nullptr) continue;
    const auto* text = static_cast<const char*>(fields[index].value);
    const gssize length = fields[index].length;
    return length < 0 ? std::string_view(text) : std::string_view(text, static_cast<std::size_t>(length));
  }
  return std::nullopt;
}

void write_to_standard_error(GLogLevelFlags flags, const GLogField* fields, gsize count) {
  gchar* line = g_log_writer_format_fields(flags, fields, count, FALSE);
  std::fprintf(stderr, "%s\n", line);
  g_free(line);
}

GLogWriterOutput write_record(GLogLevelFlags flags, const GLogField* fields, gsize count, gpointer) {
  if ((flags & (G_LOG_FLAG_FATAL | G_LOG_LEVEL_ERROR)) != 0) write_to_standard_error(flags, fields, count);
  const spdlog::level::level_enum level = level_of(flags);
  const LogRecordSink sink = record_sink.load();
  if (sink != nullptr && level >= least_level.load()) {
    sink(level, field(fields, count, "GLIB_DOMAIN").value_or("GLib"), field(fields, count, "MESSAGE").value_or(""));
  }
  return G_LOG_WRITER_HANDLED;
}

}  // namespace

void route_glib_log(LogRecordSink sink) {
  LogRecordSink none = nullptr;
  // Only the first sink finds the null, so a second call leaves before it touches the writer.
  if (sink == nullptr || !record_sink.compare_exchange_strong(none, sink)) return;
  g_log_set_writer_func(write_record, nullptr, nullptr);
  // WebKit's helper processes inherit the environment and standard output:
  // without the variable their GLib writes no debug or info records there.
  g_unsetenv("G_MESSAGES_DEBUG");
}

void set_glib_log_level(spdlog::level::level_enum most_verbose) { least_level.store(most_verbose); }

}  // namespace shell::gtk
