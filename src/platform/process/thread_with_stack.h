#pragma once
// A joined thread with a stack size of the caller's choice.

#include <cstddef>
#include <functional>
#include <string>

namespace platform {

// Runs `work` on a new thread named `name` (the system may keep only its
// first 15 bytes) with a stack of `stack_bytes`, and waits for it to end.
// False, without running `work`, when the thread cannot be created.
bool run_on_thread_with_stack(const std::string& name, std::size_t stack_bytes, const std::function<void()>& work);

}  // namespace platform
