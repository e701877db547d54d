#include "commands/session_commands.h"

#include <chrono>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "commands/command_support.h"
#include "platform/process/console_output.h"
#include "platform/time/local_time.h"
#include "vy_kit/logging/logging.h"

namespace commands {
namespace {

// How long the end of a smoke run waits for its log lines to be written.
constexpr auto kSmokeLogWait = std::chrono::seconds(2);

}  // namespace

std::string smoke_result_text(const shell::Json& stats) {
  // Objects of the sorted JSON type keep their keys in ascending order.
  return "SMOKE_RESULT " + nlohmann::json(stats).dump();
}

void smoke_done(const shell::Json& stats) {
  const std::string text = smoke_result_text(stats);
  log_info("{}", text);
  // The desktop program may have no console: a failed write changes nothing.
  [[maybe_unused]] const platform::OutputStatus written = platform::write_standard_output(text + "\n");
  vy_kit::logging::wait_until_written(kSmokeLogWait);
  std::_Exit(0);
}

bool is_smoke_mode(const SmokeMode& smoke) { return smoke.flag->load(); }

void scan_heartbeat(const HeartbeatState& heartbeat) { heartbeat.last_ms->store(platform::now_ms()); }

}  // namespace commands
