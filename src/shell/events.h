#pragma once
// What the shell reports to the program's handlers: window events, page loads
// and the tray icon's mouse events.

#include <functional>
#include <string>

#include "shell/window.h"

namespace shell {

// PageLost: the window's page is gone, as its web process ended (crashed,
// killed) or WebKit dropped it while it loaded; the shell loads it again.
enum class WindowEventKind { CloseRequested, Destroyed, Resized, Moved, Focused, PageLost, Other };

class WindowEvent {
 public:
  explicit WindowEvent(WindowEventKind kind) : kind_(kind) {}

  WindowEventKind kind() const { return kind_; }
  // On a close request: keep the window open.
  void prevent_close() { close_prevented_ = true; }
  bool close_prevented() const { return close_prevented_; }

 private:
  WindowEventKind kind_;
  bool close_prevented_ = false;
};

// Called on the event-loop thread for every event of every window.
using WindowEventHandler = std::function<void(const WindowHandle& window, WindowEvent& event)>;

enum class PageLoadStage { Started, Finished };

struct PageLoadEvent {
  PageLoadStage stage;
  std::string url;
};

// Called on the event-loop thread for the start and the finish of every page load.
using PageLoadHandler = std::function<void(const WindowHandle& window, const PageLoadEvent& event)>;

enum class MouseButton { Left, Right, Middle };
enum class MouseButtonState { Up, Down };
enum class TrayIconEventKind { Click, DoubleClick, Enter, Move, Leave };

struct TrayIconEvent {
  TrayIconEventKind kind = TrayIconEventKind::Click;
  MouseButton button = MouseButton::Left;
  MouseButtonState button_state = MouseButtonState::Up;
};

}  // namespace shell
