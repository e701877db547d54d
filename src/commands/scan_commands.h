#pragma once
// Starting, pausing and stopping scans, and reading the latest tree one
// folder at a time.

#include <cstdint>
#include <optional>
#include <string>

#include "commands/states.h"
#include "scanner/lister.h"
#include "scanner/records.h"
#include "shell/app.h"

namespace commands {

inline constexpr std::uint32_t kDefaultPageCap = 5000;
inline constexpr std::uint32_t kMinPageCap = 100;
inline constexpr std::uint32_t kMaxPageCap = 50000;

// Cancels the held scan, then starts one of `path` under the next epoch with
// its own event pump; on POSIX "~" and "~/..." start from the home folder.
// Fails with "路径不存在: {path}" when `path` cannot be looked up; the held
// scan is cancelled all the same.
shell::Status start_scan(const shell::AppHandle& app, ScanState& state, EpochState& epoch_state, TreeState& tree_state,
                         const std::string& path);
// The same against a substitute file system.
shell::Status start_scan(const shell::AppHandle& app, ScanState& state, EpochState& epoch_state, TreeState& tree_state,
                         const std::string& path, scanner::ListingSystem system);

void cancel_scan(ScanState& state);
void set_paused(ScanState& state, bool paused);
// True while a scan handle is held, a completed scan's included.
bool is_scanning(ScanState& state);

// The folder `idx` of the latest scan: its subfolders from the tree, then its
// files listed afresh, at most `cap` of them (default 5000, kept within 100..50000).
shell::Result<scanner::ChildrenPage> list_children(std::uint64_t epoch, std::uint32_t idx,
                                                   std::optional<std::uint32_t> cap, TreeState& tree_state);
shell::Result<scanner::ChildrenPage> list_children(std::uint64_t epoch, std::uint32_t idx,
                                                   std::optional<std::uint32_t> cap, TreeState& tree_state,
                                                   const scanner::ListingSystem& system);

}  // namespace commands
