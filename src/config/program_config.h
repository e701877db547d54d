#pragma once
// The program's own configuration, handed to the shell at start-up: product
// name, version and identifier, the main window, the page policy and grant,
// the update feed and key, the package and the default icon, with the page
// files built into the program (page_table.h). Built once, then only read.

#include "shell/app_config.h"

namespace config {

// The complete configuration around the caller's page files. Throws when a
// constant cannot be read (a version text that is not a semantic version).
shell::AppConfig build_app_config(shell::PageFiles pages);

}  // namespace config
