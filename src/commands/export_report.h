#pragma once
// The scan report export: an HTML report and a CSV table of the latest scan,
// written into the user's Documents folder.

#include <cstdint>
#include <string>
#include <string_view>

#include "commands/states.h"
#include "shell/app.h"

namespace commands {

// The answer to an export asked for while another one runs.
inline constexpr std::string_view kExportRunning = "已有报告正在导出";

// Writes "Vorntide-Report-{stamp}.csv" and ".html" for the scan of `epoch`
// and answers with the HTML file's path. Takes `tree_state`'s lock only to
// take the tree of `epoch`, then holds that tree for reading while it writes
// the CSV and builds the HTML text. One export runs at a time; first it
// removes the partial report files that exports which never ended left in
// the Documents folder (those untouched for a while).
shell::Result<std::string> export_scan_report(shell::App& app, std::uint64_t epoch, std::string_view lang,
                                              TreeState& tree_state);

}  // namespace commands
