// How long a report export of a 27,000-folder tree holds the event loop.
// This thread stands for the event-loop thread (the fake shell's): it calls
// the router with `export_scan_report`, then sends scan heartbeats through
// the router one after another until the export is answered. The longest
// stretch in which this thread answered nothing is the time a window could
// not have answered a click. References from the same run: the whole export,
// from the call to its answer, and the longest stretch without an answer
// when heartbeats alone are sent for as long (the machine's own pauses).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include <fmt/format.h>

#include "commands/router.h"
#include "commands/states.h"
#include "shell/fake/fake_app.h"
#include "synthetic_tree.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kFolders = 27000;
constexpr int kRuns = 7;

double milliseconds(Clock::duration span) { return std::chrono::duration<double, std::milli>(span).count(); }

bool route(shell::Invocation& call) { return commands::route(call); }

struct Run {
  double loop_held_ms;
  double export_ms;
  std::uint64_t heartbeats;
};

Run export_once(shell::fake::FakeApp& app) {
  const auto started = Clock::now();
  const auto exported = app.invoke(route, "export_scan_report", {{"epoch", 1}, {"lang", "en"}});
  auto last_answer = Clock::now();
  Clock::duration held = last_answer - started;
  std::uint64_t heartbeats = 0;
  while (exported->answers().empty()) {
    app.invoke(route, "scan_heartbeat", shell::Json::object());
    const auto now = Clock::now();
    held = std::max(held, now - last_answer);
    last_answer = now;
    ++heartbeats;
  }
  const auto answered = Clock::now();
  if (!exported->answers().front()) fmt::print("export failed: {}\n", exported->answers().front().error());
  app.join_async_tasks();
  return {milliseconds(held), milliseconds(answered - started), heartbeats};
}

// The longest stretch between two answered heartbeats over `span`.
double idle_loop_held_ms(shell::fake::FakeApp& app, Clock::duration span) {
  const auto started = Clock::now();
  auto last_answer = started;
  Clock::duration held{};
  while (last_answer - started < span) {
    app.invoke(route, "scan_heartbeat", shell::Json::object());
    const auto now = Clock::now();
    held = std::max(held, now - last_answer);
    last_answer = now;
  }
  return milliseconds(held);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path documents =
      argc > 1 ? argv[1] : std::filesystem::temp_directory_path() / "export-loop-bench";
  std::filesystem::create_directories(documents);
  const auto app = shell::fake::FakeApp::create();
  app->set_document_dir(documents.string());
  const auto trees = std::make_shared<commands::TreeState>();
  app->manage(trees);
  app->manage(std::make_shared<commands::HeartbeatState>());
  auto shared = scanner::make_shared_tree("/bench/root");
  bench::grow_tree(shared->tree, kFolders);
  trees->latest = commands::LatestTree{1, shared};

  fmt::print("export of {} folders, {} runs; the loop thread sends heartbeats until the export answers\n", kFolders,
             kRuns);
  std::vector<double> held;
  std::vector<double> whole;
  std::vector<double> idle;
  for (int run = 0; run < kRuns; ++run) {
    const Run figures = export_once(*app);
    const double idle_held = idle_loop_held_ms(*app, std::chrono::duration_cast<Clock::duration>(
                                                         std::chrono::duration<double, std::milli>(figures.export_ms)));
    fmt::print(
        "  run {}: loop held {:9.3f} ms of {:8.1f} ms export ({:6.4f} x); {} heartbeats answered meanwhile; "
        "heartbeats alone: longest pause {:7.3f} ms\n",
        run + 1, figures.loop_held_ms, figures.export_ms, figures.loop_held_ms / figures.export_ms, figures.heartbeats,
        idle_held);
    held.push_back(figures.loop_held_ms);
    whole.push_back(figures.export_ms);
    idle.push_back(idle_held);
    for (const auto& entry : std::filesystem::directory_iterator(documents)) std::filesystem::remove(entry.path());
  }
  fmt::print("median: loop held {:.3f} ms of {:.1f} ms export ({:.4f} x the export, {:.2f} x the pause without one)\n",
             median(held), median(whole), median(held) / median(whole), median(held) / median(idle));
  std::filesystem::remove_all(documents);
  return 0;
}
