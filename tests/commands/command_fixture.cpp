/*
 * Registers the command layer's states with a fake application and picks the end events out of
 * what it has emitted. Tests either filter a snapshot of the payloads or wait on the live event
 * list.
 */
#include "command_fixture.h"

#include <algorithm>

namespace commands_test {

// The application shares these objects with the members, so a flag set through a member is seen by
// the commands.
StatesApp::StatesApp() {
  app->manage(scan);
  app->manage(epochs);
  app->manage(smoke);
  app->manage(trees);
  app->manage(heartbeat);
  app->manage(exit_after_scan);
}

bool is_end_event(const shell::Json& event) { return event["t"] == "done" || event["t"] == "cancel"; }

std::vector<shell::Json> scan_events(const shell::fake::FakeApp& app) { return app.payloads_of("scan_event"); }

std::vector<shell::Json> end_events(const shell::fake::FakeApp& app) {
  std::vector<shell::Json> ends;
  for (shell::Json& event : scan_events(app)) {
    if (is_end_event(event)) ends.push_back(std::move(event));
  }
  return ends;
}

bool wait_for_end_events(const shell::fake::FakeApp& app, std::size_t count, std::chrono::milliseconds timeout) {
  return app.wait_for_events(
      [count](const std::vector<shell::fake::EmittedEvent>& events) {
        const auto ends = std::count_if(events.begin(), events.end(), [](const shell::fake::EmittedEvent& event) {
          return event.name == "scan_event" && is_end_event(event.payload);
        });
        // At least, not exactly: further end events must not turn success into a timeout.
        return static_cast<std::size_t>(ends) >= count;
      },
      timeout);
}

}  // namespace commands_test
