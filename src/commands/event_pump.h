#pragma once
// The event pump of one scan: carries its events to the pages as
// `scan_event`, then logs the summary and hands a smoke run's end to the
// page or applies exit-after-scan.

#include <chrono>
#include <cstdint>
#include <memory>

#include "scanner/event_channel.h"
#include "scanner/scan_tree.h"
#include "shell/app.h"

namespace commands {

inline constexpr const char* kScanEventName = "scan_event";

// How long a smoke run waits, after its scan's end, for the page to report
// it with `smoke_done`, and the exit code when the page does not.
inline constexpr std::chrono::seconds kSmokePageGrace{60};
inline constexpr int kSmokeFailedExitCode = 101;

// The window of the page that reports a smoke run's end, and how often the
// wait for that report looks whether it is still there.
inline constexpr const char* kMainWindowLabel = "main";
inline constexpr std::chrono::milliseconds kMainPageCheckPeriod{100};

// Starts the pump on a detached thread; fails when the thread cannot be started.
shell::Status start_event_pump(shell::AppHandle app, scanner::EventReceiver events,
                               std::shared_ptr<scanner::SharedTree> tree, std::uint64_t epoch);

// The pump's body: returns after the end event, or once every sender is gone.
void run_event_pump(const shell::AppHandle& app, scanner::EventReceiver& events,
                    const std::shared_ptr<scanner::SharedTree>& tree, std::uint64_t epoch);

// A smoke run ends when the page reports the end of the scan. Once the main
// page is gone (its window closed), the scan's end event `end_event` ends it
// as the page's report would. After the grace with the page there but no
// report, it ends with a message and a failure code.
void await_page_smoke_done(const shell::AppHandle& app, std::uint64_t epoch, const shell::Json& end_event);

// Requests the exit with code 0 after a scan that was not cancelled, when
// `--exit-after-scan` was given.
void maybe_exit_after_scan(const shell::AppHandle& app, bool cancelled);

}  // namespace commands
