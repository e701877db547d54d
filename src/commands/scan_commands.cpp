/*
 * Starts, pauses and cancels folder scans, and answers the page's requests for one folder of the
 * latest tree. A start takes a new epoch and makes a shared tree, which goes to the tree state,
 * the event pump and the scanner; a later listing finds that tree by the same epoch. Subfolder
 * rows come from the tree, while files are read from the file system again on each request.
 * Cancelling and pausing act on the handle that the last start stored.
 */
#include "commands/scan_commands.h"

#include <algorithm>
#include <atomic>
#include <shared_mutex>

#include <fmt/format.h>

#include "commands/command_support.h"
#include "commands/event_pump.h"
#include "platform/files/home_folder.h"
#include "report/scan_figures.h"
#include "scanner/event_channel.h"
#include "scanner/scan.h"

namespace commands {
namespace {

// Hands to re-listings, which are never cancelled.
const std::atomic<bool> CANCEL_FALSE{false};

// Dropping the handle after the cancel makes a later cancel or pause a no-op and turns
// `is_scanning` false. With no handle held, nothing happens.
void cancel_held_scan(ScanState& state) {
  std::lock_guard lock(state.mutex);
  if (state.handle) state.handle->cancel();
  state.handle.reset();
}

// Epoch and tree change together under one lock, so a reader cannot pair one scan's epoch with
// another scan's tree.
void replace_latest_tree(TreeState& tree_state, std::uint64_t epoch, std::shared_ptr<scanner::SharedTree> tree) {
  std::lock_guard lock(tree_state.mutex);
  tree_state.latest = LatestTree{epoch, std::move(tree)};
}

// The folder's row and subfolder rows, copied while the tree is held for reading.
struct FolderSnapshot {
  report::DirRow row;
  std::vector<scanner::ChildMeta> subfolders;
};

shell::Result<FolderSnapshot> snapshot_folder(scanner::SharedTree& shared, std::uint32_t idx) {
  // The read lock lasts only for this copy; the caller lists the folder's files after it is
  // released, so slow disks do not hold up writers to the tree.
  std::shared_lock lock(shared.mutex);
  const scanner::ScanTree& tree = shared.tree;
  // Indices count from 0: with 10 nodes, 9 is the last one accepted and 10 is refused.
  if (idx >= tree.size()) return shell::Error{fmt::format("idx 越界: {} (共 {} 节点)", idx, tree.size())};
  return FolderSnapshot{report::dir_row_of(tree, idx), tree.children_meta(idx)};
}

std::uint32_t page_cap(std::optional<std::uint32_t> cap) {
  // A cap of 20 becomes 100 and one of 80000 becomes 50000; only an absent cap gives the default.
  return cap ? std::clamp(*cap, kMinPageCap, kMaxPageCap) : kDefaultPageCap;
}

scanner::ChildMeta file_row(const scanner::ChildBrief& entry, std::uint64_t left_out) {
  scanner::ChildMeta row;
  row.n = entry.name;
  row.d = entry.is_reparse;
  row.s = entry.size;
  // Just the row with the scanner's more-row name carries a count, that of the files the page cap
  // left out.
  if (entry.name == scanner::kMoreRowName) row.files = left_out;
  return row;
}

}  // namespace

shell::Status start_scan(const shell::AppHandle& app, ScanState& state, EpochState& epoch_state, TreeState& tree_state,
                         const std::string& path) {
  return start_scan(app, state, epoch_state, tree_state, path, scanner::system_listing());
}

shell::Status start_scan(const shell::AppHandle& app, ScanState& state, EpochState& epoch_state, TreeState& tree_state,
                         const std::string& typed_path, scanner::ListingSystem system) {
  // Held until return, so a second start finds this scan's handle already stored and can cancel
  // it.
  std::lock_guard serialised(state.start_mutex);
  cancel_held_scan(state);
  const std::string path = platform::expand_home(typed_path);
  // The lookup uses the expanded path and the message the typed one. A failure here uses up no
  // epoch and leaves the former tree in place.
  if (!entry_exists(path)) return shell::Error{fmt::format("路径不存在: {}", typed_path)};

  // `fetch_add` returns the value before the addition, so 1 is added again: from 0, the first scan
  // gets epoch 1 and `last` holds 1 too.
  const std::uint64_t epoch = epoch_state.last.fetch_add(1) + 1;
  log_info("start_scan path={} epoch={}", path, epoch);
  auto tree = scanner::make_shared_tree(path);
  // Published before the pump and the scanner start, so `list_children` accepts the new epoch
  // before an event of this scan can go out.
  replace_latest_tree(tree_state, epoch, tree);

  auto channel = scanner::make_channel<scanner::Event>(scanner::kEventQueueCapacity);
  // The pump starts before the scanner, so when it fails no scan is launched. The new epoch and
  // tree then stay in place with no handle held.
  if (shell::Status pump = start_event_pump(app, std::move(channel.receiver), tree, epoch); !pump) return pump;
  auto handle = scanner::start(path, channel.sender, std::move(tree), epoch, std::move(system));
  {
    // Locked for the store alone, so pausing and cancelling need not wait while the scanner
    // starts.
    std::lock_guard lock(state.mutex);
    state.handle = std::move(handle);
  }
  log_info("start_scan worker pool launched epoch={}", epoch);
  return {};
}

void cancel_scan(ScanState& state) { cancel_held_scan(state); }

void set_paused(ScanState& state, bool paused) {
  std::lock_guard lock(state.mutex);
  if (state.handle) state.handle->set_paused(paused);
}

bool is_scanning(ScanState& state) {
  std::lock_guard lock(state.mutex);
  return state.handle != nullptr;
}

shell::Result<scanner::ChildrenPage> list_children(std::uint64_t epoch, std::uint32_t idx,
                                                   std::optional<std::uint32_t> cap, TreeState& tree_state) {
  return list_children(epoch, idx, cap, tree_state, scanner::system_listing());
}

shell::Result<scanner::ChildrenPage> list_children(std::uint64_t epoch, std::uint32_t idx,
                                                   std::optional<std::uint32_t> cap, TreeState& tree_state,
                                                   const scanner::ListingSystem& system) {
  // The shared pointer keeps this tree alive even if a new scan replaces the latest one during the
  // listing.
  auto tree = latest_tree_of_epoch(tree_state, epoch);
  if (!tree) return shell::Error{tree.error()};
  auto folder = snapshot_folder(*tree.value(), idx);
  if (!folder) return shell::Error{folder.error()};
  FolderSnapshot& snapshot = folder.value();
  report::DirRow& row = snapshot.row;

  scanner::DirListing listing = scanner::enum_dir(row.path, CANCEL_FALSE, system);
  const scanner::FilesPage files =
      scanner::page_files(scanner::file_entries(std::move(listing.entries)), page_cap(cap));

  scanner::ChildrenPage page;
  page.epoch = epoch;
  page.idx = idx;
  page.path = std::move(row.path);
  page.s = row.bytes;
  page.files = row.files;
  page.dirs = row.dirs;
  page.done = row.done;
  page.denied = row.denied;
  page.timed_out = row.timed_out;
  page.items = std::move(snapshot.subfolders);
  // The cap was applied to the files alone. The subfolder rows come on top of it, so a page can
  // hold more items than the cap.
  for (const scanner::ChildBrief& entry : files.items) page.items.push_back(file_row(entry, files.rest_count));
  page.files_total = files.files_total;
  return page;
}

}  // namespace commands
