/*
 * Holds shared references to windows by label, with the mutex held for the length of each call.
 * Callers receive shared references or a copied list, so they can use windows after the lock is
 * released.
 */
#include "shell/gtk/window_registry.h"

#include "shell/gtk/web_window.h"

namespace shell::gtk {

bool WindowRegistry::add(const std::shared_ptr<WebWindow>& window) {
  std::lock_guard lock(mutex_);
  return windows_.try_emplace(window->label(), window).second;
}

void WindowRegistry::remove(const WebWindow& window) {
  std::lock_guard lock(mutex_);
  const auto found = windows_.find(window.label());
  // Comparing addresses keeps a late removal from dropping a newer window under the same label.
  if (found != windows_.end() && found->second.get() == &window) windows_.erase(found);
}

std::shared_ptr<WebWindow> WindowRegistry::find(std::string_view label) const {
  std::lock_guard lock(mutex_);
  const auto found = windows_.find(label);
  return found == windows_.end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<WebWindow>> WindowRegistry::all() const {
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<WebWindow>> windows;
  for (const auto& [label, window] : windows_) windows.push_back(window);
  return windows;
}

}  // namespace shell::gtk
