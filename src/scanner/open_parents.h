#pragma once
// Searches of listed folders kept open while their subfolders wait to be
// listed, so that each subfolder opens below its parent: at a cost that does
// not grow with its depth, and never through a link put in its place.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/listing/dir_search.h"

namespace scanner {

// At most this many searches stay open, whatever the size of the tree.
inline constexpr std::size_t kMaxOpenParents = 128;

class OpenParents {
 public:
  // Keeps the search of folder `id` until `children` subfolders have been
  // taken; drops it when the bound is reached.
  void keep(std::uint32_t id, std::unique_ptr<platform::DirSearch> search, std::size_t children);
  // The search of folder `id` for opening one of its subfolders, or null
  // when it is not kept.
  std::shared_ptr<platform::DirSearch> take(std::uint32_t id);

 private:
  struct Kept {
    std::shared_ptr<platform::DirSearch> search;
    std::size_t children_left;
  };
  std::mutex mutex_;
  std::unordered_map<std::uint32_t, Kept> kept_;
};

}  // namespace scanner
