#pragma once
// Waiting in a test for a state that other threads bring about.

#include <chrono>
#include <functional>

namespace test_support {

// Polls `done` until it holds; false after `timeout`.
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(30));

}  // namespace test_support
