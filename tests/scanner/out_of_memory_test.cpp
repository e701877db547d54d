// A scan whose worker cannot allocate. This program replaces the global
// operator new by one that fails, once, in a thread that asks for it.
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "platform/files/paths.h"
#include "support/fake_dir_search.h"
#include "support/scan_run.h"

namespace {

thread_local bool fail_next_allocation = false;
std::atomic<int> failed_allocations{0};

}  // namespace

void* operator new(std::size_t size) {
  if (fail_next_allocation) {
    fail_next_allocation = false;
    ++failed_allocations;
    throw std::bad_alloc();
  }
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

using test_support::dir_entry;
using test_support::done_of;
using test_support::file_entry;
using test_support::listed;
using test_support::with_dots;

const std::string kRoot = "root";

std::string pattern_of(const std::string& relative) {
  return platform::search_pattern(relative.empty() ? kRoot : platform::join_path(kRoot, relative));
}

TEST(ScanOutOfMemory, AWorkerThatCannotAllocateEndsTheScanAsACancelAndTheProgramGoesOn) {
  const auto log = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16);
  const auto saved_logger = spdlog::default_logger();
  spdlog::set_default_logger(std::make_shared<spdlog::logger>("test", log));
  auto fake = std::make_shared<test_support::FakeDirSearch>();
  fake->listings[pattern_of("")] = listed(with_dots({dir_entry("a"), file_entry("f", 3)}));
  // Names too long to be kept without allocating.
  fake->listings[pattern_of("a")] = listed(with_dots({file_entry("g", 4), dir_entry(std::string(64, 'x'))}));
  fake->listings[pattern_of(platform::join_path("a", std::string(64, 'x')))] = listed(with_dots({}));
  // Once, in the worker whose search has just handed out its third entry.
  std::atomic<bool> armed{false};
  fake->on_next = [&armed](std::size_t handed_out) {
    if (handed_out == 3 && !armed.exchange(true)) fail_next_allocation = true;
  };

  auto run = test_support::start_scan(kRoot, test_support::fake_system(fake));
  const auto done = done_of(run.until_done());
  spdlog::set_default_logger(saved_logger);
  ASSERT_EQ(failed_allocations.load(), 1) << "no allocation of a worker failed";
  EXPECT_TRUE(done.cancelled);
  const auto lines = log->last_formatted();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("[error] scan worker out of memory, scan cancelled: std::bad_alloc"), std::string::npos)
      << lines[0];

  // The program goes on: the next scan runs to its end.
  fake->on_next = nullptr;
  auto next = test_support::start_scan(kRoot, test_support::fake_system(fake));
  const auto next_done = done_of(next.until_done());
  EXPECT_FALSE(next_done.cancelled);
  EXPECT_EQ(next_done.bytes, 7u);
}

}  // namespace
