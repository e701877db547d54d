#pragma once
// A fake application with the command layer's states registered, and helpers
// to follow the scan events it receives.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/states.h"
#include "shell/fake/fake_app.h"
#include "support/eventually.h"

namespace commands_test {

struct StatesApp {
  StatesApp();

  std::shared_ptr<shell::fake::FakeApp> app = shell::fake::FakeApp::create();
  std::shared_ptr<commands::ScanState> scan = std::make_shared<commands::ScanState>();
  std::shared_ptr<commands::EpochState> epochs = std::make_shared<commands::EpochState>();
  std::shared_ptr<commands::SmokeMode> smoke = std::make_shared<commands::SmokeMode>();
  std::shared_ptr<commands::TreeState> trees = std::make_shared<commands::TreeState>();
  std::shared_ptr<commands::HeartbeatState> heartbeat = std::make_shared<commands::HeartbeatState>();
  std::shared_ptr<commands::ExitAfterScan> exit_after_scan = std::make_shared<commands::ExitAfterScan>();
};

// The `scan_event` payloads received so far.
std::vector<shell::Json> scan_events(const shell::fake::FakeApp& app);
// The end events ("done" or "cancel") among them.
std::vector<shell::Json> end_events(const shell::fake::FakeApp& app);
bool is_end_event(const shell::Json& event);
// Waits until `count` end events have arrived; false after `timeout`.
bool wait_for_end_events(const shell::fake::FakeApp& app, std::size_t count,
                         std::chrono::milliseconds timeout = std::chrono::seconds(30));

// Polls a state until it holds.
using test_support::eventually;

}  // namespace commands_test
