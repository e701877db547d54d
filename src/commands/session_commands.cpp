#include "commands/session_commands.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "commands/clock.h"
#include "commands/command_log.h"
#include "platform/console_output.h"

namespace commands {

std::string smoke_result_text(const shell::Json& stats) {
  // Objects of the sorted JSON type keep their keys in ascending order.
  return "SMOKE_RESULT " + nlohmann::json(stats).dump();
}

void smoke_done(const shell::Json& stats) {
  const std::string text = smoke_result_text(stats);
  log_info("{}", text);
  // The desktop program may have no console: a failed write changes nothing.
  [[maybe_unused]] const platform::OutputStatus written = platform::write_standard_output(text + "\n");
  std::_Exit(0);
}

bool is_smoke_mode(const SmokeMode& smoke) { return smoke.flag->load(); }

void scan_heartbeat(const HeartbeatState& heartbeat) { heartbeat.last_ms->store(now_ms()); }

}  // namespace commands
