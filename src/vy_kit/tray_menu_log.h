#pragma once
// Records of the tray menu, with its target.

#include <fmt/format.h>
#include <spdlog/common.h>

#include <utility>

#include "vy_kit/logging.h"
#include "vy_kit/tray_menu.h"

namespace vy_kit::tray_menu {

template <typename... Args>
void log(spdlog::level::level_enum level, fmt::format_string<Args...> format, Args&&... args) {
  logging::forward_record(level, kTarget, fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace vy_kit::tray_menu
