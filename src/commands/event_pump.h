#pragma once
// The event pump of one scan: carries its events to the pages as
// `scan_event`, then logs the summary and ends a smoke run or applies
// exit-after-scan.

#include <cstdint>
#include <memory>

#include "scanner/event_channel.h"
#include "scanner/scan_tree.h"
#include "shell/app.h"

namespace commands {

inline constexpr const char* kScanEventName = "scan_event";

// Starts the pump on a detached thread; fails when the thread cannot be started.
shell::Status start_event_pump(shell::AppHandle app, scanner::EventReceiver events,
                               std::shared_ptr<scanner::SharedTree> tree, std::uint64_t epoch);

// The pump's body: returns after the end event, or once every sender is gone.
void run_event_pump(const shell::AppHandle& app, scanner::EventReceiver& events,
                    const std::shared_ptr<scanner::SharedTree>& tree, std::uint64_t epoch);

// Requests the exit with code 0 after a scan that was not cancelled, when
// `--exit-after-scan` was given.
void maybe_exit_after_scan(const shell::AppHandle& app, bool cancelled);

}  // namespace commands
