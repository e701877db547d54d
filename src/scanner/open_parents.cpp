/*
 * Shares the open searches of listed folders between threads under one mutex, counting down the
 * subfolders still to come.
 */
#include "scanner/open_parents.h"

namespace scanner {

void OpenParents::keep(std::uint32_t id, std::unique_ptr<platform::DirSearch> search, std::size_t children) {
  if (!search || children == 0) return;
  std::lock_guard lock(mutex_);
  if (kept_.size() >= kMaxOpenParents) return;
  kept_.emplace(id, Kept{std::move(search), children});
}

std::shared_ptr<platform::DirSearch> OpenParents::take(std::uint32_t id) {
  std::lock_guard lock(mutex_);
  const auto found = kept_.find(id);
  if (found == kept_.end()) return nullptr;
  std::shared_ptr<platform::DirSearch> search = found->second.search;
  // The last subfolder removes the entry, but the returned pointer keeps the search open until its
  // holder lets go.
  if (--found->second.children_left == 0) kept_.erase(found);
  return search;
}

}  // namespace scanner
