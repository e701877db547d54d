#pragma once
// Smoke runs and the page's liveness.

#include <string>

#include "commands/states.h"
#include "shell/app.h"

namespace commands {

// "SMOKE_RESULT " and `stats` as compact JSON, the keys of every object in ascending order.
std::string smoke_result_text(const shell::Json& stats);

// Logs the smoke result, writes it and a line feed to standard output and
// ends the process at once with exit code 0, without an exit request.
[[noreturn]] void smoke_done(const shell::Json& stats);

bool is_smoke_mode(const SmokeMode& smoke);

// Stores the wall clock as the time of the page's last heartbeat.
void scan_heartbeat(const HeartbeatState& heartbeat);

}  // namespace commands
