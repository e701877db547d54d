#pragma once
// A scripted directory search standing in for the operating system's.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/listing/dir_search.h"
#include "scanner/lister.h"

namespace test_support {

struct ScriptedListing {
  std::uint32_t first_error = 0;  // non-zero: the search does not start
  std::vector<platform::FoundEntry> entries;
  std::uint32_t end_error = 18;  // what the call after the last entry fails with
};

// A listing that yields `entries`, then fails with `end_error`.
ScriptedListing listed(std::vector<platform::FoundEntry> entries, std::uint32_t end_error = 18);
// A listing that cannot start.
ScriptedListing refused(std::uint32_t error);

platform::FoundEntry file_entry(std::string name, std::uint64_t size);
platform::FoundEntry dir_entry(std::string name);
platform::FoundEntry reparse_entry(std::string name);
// "." and ".." followed by `entries`.
std::vector<platform::FoundEntry> with_dots(std::vector<platform::FoundEntry> entries);

class FakeDirSearch final : public platform::DirSearchApi {
 public:
  // Listings by search pattern; an unknown pattern fails with code 3.
  std::map<std::string, ScriptedListing> listings;
  // Called after each successful next(), with the number of entries handed out so far.
  std::function<void(std::size_t)> on_next;

  platform::SearchStart first(const std::string& pattern, platform::FoundEntry& entry) override;

  std::vector<std::string> patterns() const;
  int open_searches() const { return open_searches_.load(); }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> patterns_;
  std::atomic<int> open_searches_{0};
};

// A monotonic clock that moves only when told.
struct FakeClock {
  std::atomic<std::chrono::steady_clock::time_point> now{};
  void advance(std::chrono::nanoseconds by) { now.store(now.load() + by); }
};

// A listing system over the fakes; it keeps both alive.
scanner::ListingSystem fake_system(std::shared_ptr<FakeDirSearch> search,
                                   std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>());

}  // namespace test_support
