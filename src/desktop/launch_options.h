#pragma once
// What the desktop program's command line asks for.

#include <optional>
#include <string>
#include <vector>

namespace zov_app {

struct LaunchOptions {
  std::optional<std::string> smoke_path;     // after `--smoke`: a smoke run of this path
  std::optional<std::string> autoscan_path;  // after `--autoscan`, or a bare argument
  bool exit_after_scan = false;              // `--exit-after-scan`
  bool operator==(const LaunchOptions&) const = default;
};

// Reads the process arguments, the program path first. For each path the
// last occurrence wins; options are matched exactly and case-sensitively,
// and any other argument beginning with "--" is ignored.
LaunchOptions parse_launch_options(const std::vector<std::string>& args);

}  // namespace zov_app
