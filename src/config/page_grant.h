#pragma once
// Which shell operations the embedded pages may call, from which windows.

#include "shell/app_config.h"

namespace config {

// Every operation of the shell's catalogue for the windows "main" and
// "tray-menu", except hiding a window, which only "tray-menu" may do.
shell::PageGrant page_grant();

}  // namespace config
