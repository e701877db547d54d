#pragma once
// The notification-area icon as the program asks the shell to build it.

#include <functional>
#include <memory>
#include <string>

#include "shell/events.h"
#include "shell/image.h"

namespace shell {

class App;

// Called on the event-loop thread for every mouse event on the icon.
using TrayIconHandler = std::function<void(const std::shared_ptr<App>& app, const TrayIconEvent& event)>;

struct TrayIconConfig {
  std::string id;
  Image icon;
  std::string tooltip;
  bool menu_on_left_click = true;  // no native menu is ever attached here
  TrayIconHandler on_event;
};

}  // namespace shell
