/*
 * Runs one detached thread per started pump that takes events from the channel, emits each as JSON
 * and stops at the done event. That event leads to the summary record and then to one of two
 * endings: a smoke run waits on a second thread for the page's report, while another run may
 * request the exit. The waiting thread holds the application only weakly, and the tree is locked
 * here just to read its node count.
 */
#include "commands/event_pump.h"

#include <chrono>
#include <shared_mutex>
#include <system_error>
#include <thread>
#include <variant>

#include <fmt/format.h>

#include "commands/command_support.h"
#include "commands/session_commands.h"
#include "commands/states.h"
#include "scanner/scan.h"
#include "vy_kit/logging/log_panic.h"

namespace commands {
namespace {

std::uint32_t node_count(scanner::SharedTree& tree) {
  // A shared lock lets other readers go on; it is released before the summary is written.
  std::shared_lock lock(tree.mutex);
  return tree.tree.size();
}

bool in_smoke_run(shell::App& app) {
  const auto smoke = app.state<SmokeMode>();
  // An application that manages no SmokeMode counts as an ordinary run.
  return smoke && smoke->flag->load();
}

shell::Json smoke_totals(const scanner::DoneEvent& done) {
  return shell::Json{{"bytes", done.bytes},
                     {"cancelled", done.cancelled},
                     {"dirs", done.dirs},
                     {"elapsed_ms", done.elapsed_ms},
                     {"files", done.files}};
}

void finish_scan(const shell::AppHandle& app, const scanner::DoneEvent& done, const shell::Json& end_event,
                 scanner::SharedTree& tree, std::uint64_t epoch) {
  log_info("scan summary epoch={} bytes={} files={} dirs={} elapsed_ms={} cancelled={} tree_nodes={} rss_mb={}", epoch,
           done.bytes, done.files, done.dirs, done.elapsed_ms, done.cancelled, node_count(tree), scanner::rss_mb());
  if (in_smoke_run(*app)) {
    log_info("SMOKE_RESULT {}", smoke_totals(done).dump());
    await_page_smoke_done(app, epoch, end_event);
    // Exit-after-scan is not applied to a smoke run, which would otherwise end before the page
    // could report.
    return;
  }
  maybe_exit_after_scan(app, done.cancelled);
}

bool main_page_gone(shell::App& app) { return app.get_window(kMainWindowLabel) == nullptr; }

}  // namespace

shell::Status start_event_pump(shell::AppHandle app, scanner::EventReceiver events,
                               std::shared_ptr<scanner::SharedTree> tree, std::uint64_t epoch) {
  try {
    // The thread owns what is moved into it, since it can outlive this call and nothing joins it.
    // The lambda is mutable because the pump takes the receiver by non-const reference.
    std::thread([app = std::move(app), events = std::move(events), tree = std::move(tree), epoch]() mutable {
      run_event_pump(app, events, tree, epoch);
    }).detach();
  } catch (const std::system_error& error) {
    return shell::Error{fmt::format("扫描事件线程无法启动: {}", error.what())};
  }
  return {};
}

void await_page_smoke_done(const shell::AppHandle& app, std::uint64_t epoch, const shell::Json& end_event) {
  // Checked at once for a window already closed, before the first period passes.
  if (main_page_gone(*app)) smoke_done(end_event);
  // Weak: an application that has ended meanwhile is left alone.
  const auto await_page = [weak = std::weak_ptr<shell::App>(app), epoch, end_event] {
    const auto deadline = std::chrono::steady_clock::now() + kSmokePageGrace;
    while (std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(kMainPageCheckPeriod);
      // Locked afresh after each sleep, so the wait does not keep the application alive between
      // checks; a 60 s grace at 100 ms allows at most about 600 of them.
      const shell::AppHandle app = weak.lock();
      if (!app) return;
      if (main_page_gone(*app)) smoke_done(end_event);
    }
    const shell::AppHandle app = weak.lock();
    if (!app) return;
    vy_kit::report_thread_panic(fmt::format("smoke run failed: the page did not report the end of scan {} within {} s",
                                            epoch,
                                            std::chrono::duration_cast<std::chrono::seconds>(kSmokePageGrace).count()));
    app->request_exit(kSmokeFailedExitCode);
  };
  try {
    std::thread(await_page).detach();
  } catch (const std::system_error& error) {
    // Without the waiting thread nothing here would end the run after the grace.
    vy_kit::fatal_stop(fmt::format("smoke run failed: {}", error.what()));
  }
}

void run_event_pump(const shell::AppHandle& app, scanner::EventReceiver& events,
                    const std::shared_ptr<scanner::SharedTree>& tree, std::uint64_t epoch) {
  while (std::optional<scanner::Event> event = events.receive()) {
    // A failed emission reaches no page; the pump goes on.
    // Retained under the epoch: a page that subscribes later learns of the latest scan.
    const shell::Json payload(event->to_json());
    [[maybe_unused]] const shell::Status emitted = app->emit_retained(kScanEventName, payload, epoch);
    if (const auto* done = std::get_if<scanner::DoneEvent>(&event->kind)) {
      finish_scan(app, *done, payload, *tree, epoch);
      return;
    }
  }
}

void maybe_exit_after_scan(const shell::AppHandle& app, bool cancelled) {
  if (cancelled) return;
  const auto exit_after_scan = app->state<ExitAfterScan>();
  if (!exit_after_scan || !exit_after_scan->enabled) return;
  log_info("--exit-after-scan: 扫描正常完成,进程自动退出");
  app->request_exit(0);
}

}  // namespace commands
