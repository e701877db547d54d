/*
 * Reads the command line in one pass from left to right, with later paths overwriting earlier
 * ones.
 */
#include "desktop/launch_options.h"

#include <string_view>

namespace zov_app {
namespace {

bool is_long_option(std::string_view argument) { return argument.size() >= 2 && argument.starts_with("--"); }

}  // namespace

LaunchOptions parse_launch_options(const std::vector<std::string>& args) {
  LaunchOptions options;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& argument = args[i];
    // A path option in last place has no value, so it falls through to the final test and is
    // ignored there.
    const bool has_value = i + 1 < args.size();
    if (argument == "--smoke" && has_value) {
      // The next argument is taken whatever it looks like: `--smoke --autoscan` sets the smoke
      // path to "--autoscan".
      options.smoke_path = args[++i];
    } else if (argument == "--autoscan" && has_value) {
      options.autoscan_path = args[++i];
    } else if (argument == "--exit-after-scan") {
      options.exit_after_scan = true;
    } else if (!is_long_option(argument)) {
      // A single dash does not make an option, so "-x" is taken as a path.
      options.autoscan_path = argument;
    }
  }
  return options;
}

}  // namespace zov_app
