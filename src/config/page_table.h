#pragma once
// The page files built into the program, Brotli-compressed, with the policy
// digests of the shell's page scripts.

#include "shell/app_config.h"

namespace config {

// "/index.html", "/main.js", "/style.css", "/tokens.css", "/main.css",
// "/tray_menu.css", "/tray_menu.js" and "/tray_menu.html".
shell::PageFiles embedded_page_files();

}  // namespace config
