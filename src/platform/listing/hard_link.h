#pragma once
// Files with several names (hard links), counted once per scan.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_set>

namespace platform {

// The file behind a name whose link count is above 1.
struct HardLink {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const HardLink&) const = default;
};

// The hard-linked files met so far; safe to share between threads.
class HardLinksMet {
 public:
  // True the first time `link` is met.
  bool first_meeting(const HardLink& link);

 private:
  struct Hash {
    std::size_t operator()(const HardLink& link) const;
  };
  std::mutex mutex_;
  std::unordered_set<HardLink, Hash> met_;
};

}  // namespace platform
