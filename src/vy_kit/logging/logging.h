#pragma once
// The desktop program's diagnostic log: daily files written by a background
// thread, 15-day retention at start, the most recent lines in memory, and a
// panic hook.
//
// Modules write records straight into the facade (spdlog) through the logger
// named after their target, for example spdlog::get("zov_app::scan"); `init`
// registers those loggers, so each passes the filter, the line format and
// the file writer set up here.
//
// Its parts: log_format (clock, time texts, line formats), log_writer (the
// sink, its queued writer thread and the recent lines in memory), log_files
// (the day's file, retention), log_filter (which records pass) and log_panic
// (the panic hook and fatal stops).

#include <spdlog/common.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vy_kit/logging/log_format.h"

namespace vy_kit::logging {

// Target of the records of this module.
inline constexpr std::string_view kTarget = "zov_app::logging";

// Sets the log up once: stores `dir` and `stem` (the first call's values
// stay), creates `dir`, starts the ring and touches the local day's file;
// the first call also removes expired files, starts the daily file writer
// behind its queue, installs the facade with the filter built from `filter`,
// the bridge and the panic hook, and writes the start line. Failures of file
// operations are ignored.
void init(const std::string& dir, const std::string& stem, const std::string& filter,
          LogClock clock = system_log_clock());

// One ring line "stamp [level] msg" (before `init`, that line on standard
// error) and one facade record with this module's target: ERROR for the
// level text "ERROR", WARN for "WARN", INFO for any other.
void emit(std::string_view level, std::string_view msg);
void log_info(std::string_view msg);
void log_warn(std::string_view msg);
void log_error(std::string_view msg);

// Waits, at most `timeout`, until the lines recorded so far are in the file;
// for the moment before the process ends. Returns at once before `init`.
void wait_until_written(std::chrono::milliseconds timeout);

// The newest `count` ring lines, oldest first; empty before `init`.
std::vector<std::string> log_recent(std::size_t count);

// The log folder joined with "<stem>.log.<local date>"; none before `init`.
std::optional<std::string> current_log_file();

// The folder of the first `init`; none before it.
std::optional<std::string> log_dir();

// The older logging interface of the program's libraries (GLib's g_log in
// the GTK build) reaches the facade through a bridge that the shell
// registers before `init`. `init` installs it with the most verbose level
// the filter admits; the bridge passes each record on with `forward_record`.
using BridgeInstaller = void (*)(spdlog::level::level_enum most_verbose_level);
void set_bridge_installer(BridgeInstaller installer);

// A facade record for `target`, which the filter admits or drops.
void forward_record(spdlog::level::level_enum level, std::string_view target, std::string_view message);

}  // namespace vy_kit::logging
