/*
 * Checks that work handed to run_on_thread_with_stack runs on another thread and can use 4 MiB of
 * the 8 MiB asked for.
 */
#include "platform/process/process.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace {

// Fills `bytes` of the calling thread's stack; more than a default Windows
// thread (1 MiB) survives.
std::size_t touch_stack(std::size_t bytes) {
  constexpr std::size_t kFrame = 64 * 1024;
  volatile char frame[kFrame];
  std::memset(const_cast<char*>(frame), 1, kFrame);
  if (bytes <= kFrame) return frame[kFrame - 1];
  // Reading frame after the nested call keeps every frame in use: 4 MiB makes 64 calls of 64 KiB.
  return frame[0] + touch_stack(bytes - kFrame);
}

TEST(ThreadWithStack, RunsOnAJoinedThreadWithTheStackAsked) {
  const std::thread::id caller = std::this_thread::get_id();
  std::thread::id runner;
  std::size_t touched = 0;

  const bool ran = platform::run_on_thread_with_stack("generate-config-thread", 8 * 1024 * 1024, [&] {
    runner = std::this_thread::get_id();
    touched = touch_stack(4 * 1024 * 1024);
  });

  ASSERT_TRUE(ran);
  EXPECT_NE(runner, caller);
  EXPECT_GT(touched, 0u);
}

}  // namespace
