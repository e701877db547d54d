#pragma once
// What the desktop entry's tests share: a small configuration, and a fake
// application with the command layer's states and the program's windows.

#include <memory>
#include <string>
#include <vector>

#include "shell/app_config.h"
#include "shell/fake/fake_app.h"

namespace desktop_test {

// A 1x1 opaque red icon.
shell::Image test_icon();

// The window `main` (visible) and the default window icon.
shell::AppConfig test_config();

// True when one of `window`'s recorded operations is `operation`.
bool did(const shell::fake::FakeWindow& window, const std::string& operation);

}  // namespace desktop_test
