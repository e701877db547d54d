#pragma once
// The scripts that carry native events and download progress into a page
// through the page API's dispatchers.

#include <cstdint>
#include <string>
#include <string_view>

#include "shell/app.h"

namespace shell::gtk {

// Calls the page's listeners of `name` with `payload`.
std::string event_script(std::string_view name, const Json& payload);

// Hands `message` to the progress handler `handler` of a download.
std::string progress_script(std::uint64_t handler, const Json& message);

}  // namespace shell::gtk
