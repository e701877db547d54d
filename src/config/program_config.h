#pragma once
// The application configuration handed to the shell at start-up.

#include "shell/app_config.h"

namespace config {

// The complete configuration around the caller's page files. Throws when a
// constant cannot be read (a version text that is not a semantic version).
shell::AppConfig build_app_config(shell::PageFiles pages);

}  // namespace config
