#pragma once
// The application's windows by label; read from any thread.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace shell::gtk {

class WebWindow;

class WindowRegistry {
 public:
  // False when the label is taken.
  bool add(const std::shared_ptr<WebWindow>& window);
  // Removes `window` when it is still the one under its label.
  void remove(const WebWindow& window);
  std::shared_ptr<WebWindow> find(std::string_view label) const;
  std::vector<std::shared_ptr<WebWindow>> all() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<WebWindow>, std::less<>> windows_;  // guarded by mutex_
};

}  // namespace shell::gtk
