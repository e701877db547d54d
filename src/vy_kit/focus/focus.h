#pragma once
// Bringing a window of the program to the front.

#include <string_view>

#include "shell/app.h"

namespace vy_kit::focus {

inline constexpr std::string_view kTarget = "zov_app::focus";

// Shows, unminimises and focuses the window `label`, raising it through a
// moment of always-on-top and giving it back its taskbar entry. Window
// operations that fail are passed over; a missing window is logged.
void show_and_focus(const shell::AppHandle& app, std::string_view label);

}  // namespace vy_kit::focus
