#pragma once
// The system's directory search, with at most a given number of searches
// open at once: one more fails to start as in a process out of descriptors.

#include <atomic>
#include <cstddef>
#include <memory>

#include "platform/listing/dir_search.h"

namespace test_support {

class LimitedDirSearch final : public platform::DirSearchApi {
 public:
  explicit LimitedDirSearch(std::size_t limit) : limit_(limit) {}

  platform::SearchStart first(const std::string& pattern, platform::FoundEntry& entry) override;
  bool searches_below() const override { return platform::system_dir_search().searches_below(); }
  platform::SearchStart first_below(platform::DirSearch& base, std::string_view relative,
                                    platform::FoundEntry& entry) override;
  platform::SearchStart parent_of(platform::DirSearch& child, const platform::FolderKey& expected) override;

  std::size_t refusals() const { return refusals_.load(); }
  std::size_t most_open() const { return most_open_.load(); }

 private:
  // Starts a search through `start`, on the system's, unless the limit is reached.
  template <typename Start>
  platform::SearchStart limited(Start start);

  std::size_t limit_;
  std::atomic<std::size_t> open_{0};
  std::atomic<std::size_t> most_open_{0};
  std::atomic<std::size_t> refusals_{0};
};

}  // namespace test_support
