#pragma once
// The page API scripts (scripts/*.js), embedded at build time.

#include <string_view>

namespace shell::gtk {

// The page API object window.__VORNTIDE__.
extern const std::string_view kPageApiScript;
// The drag regions of the page's own title bar.
extern const std::string_view kDragRegionScript;

}  // namespace shell::gtk
