#pragma once
// Serves the embedded page files on the page scheme, with their content
// security policy as a response header.

#include <string>

#include <webkit2/webkit2.h>

#include "shell/app_config.h"

namespace shell::gtk {

// Registers `scheme` on `context`; the page table of `config` must outlive it.
void register_page_scheme(WebKitWebContext* context, const std::string& scheme, const AppConfig& config);

}  // namespace shell::gtk
