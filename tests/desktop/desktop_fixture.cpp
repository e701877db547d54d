/*
 * Builds the smallest icon and configuration a start can run with, and looks for one exact text
 * among a window's recorded operations.
 */
#include "desktop_fixture.h"

#include <algorithm>

namespace desktop_test {

shell::Image test_icon() { return shell::Image{1, 1, {255, 0, 0, 255}}; }

shell::AppConfig test_config() {
  shell::AppConfig config;
  shell::WindowConfig main;
  main.label = "main";
  main.url = "index.html";
  config.windows.push_back(main);
  // Set-up outside a smoke run stops fatally when the default icon is missing.
  config.default_window_icon = test_icon();
  return config;
}

bool did(const shell::fake::FakeWindow& window, const std::string& operation) {
  const std::vector<std::string> operations = window.operations();
  return std::find(operations.begin(), operations.end(), operation) != operations.end();
}

}  // namespace desktop_test
