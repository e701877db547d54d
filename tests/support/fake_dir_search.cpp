/*
 * Replays scripted listings through the directory search interface, so a test decides every entry
 * and error code a lister sees. A started search has its first entry handed out by first(), and
 * the returned FakeSearch continues from the second until it fails with the scripted end error.
 * Searches hold references to the script and the hook, so the FakeDirSearch must outlive them and
 * its listings must stay unchanged meanwhile.
 */
#include "support/fake_dir_search.h"

namespace test_support {
namespace {

class FakeSearch final : public platform::DirSearch {
 public:
  FakeSearch(const ScriptedListing& listing, const std::function<void(std::size_t)>& on_next,
             std::atomic<int>& open_searches)
      : listing_(listing), on_next_(on_next), open_searches_(open_searches) {
    // Paired with the destructor, so a search that is never released keeps open_searches() above
    // zero.
    ++open_searches_;
  }
  ~FakeSearch() override { --open_searches_; }

  bool next(platform::FoundEntry& entry, std::uint32_t& error) override {
    // The position stays at the end, so further calls fail with the same code and leave the entry
    // alone.
    if (handed_out_ >= listing_.entries.size()) {
      error = listing_.end_error;
      return false;
    }
    entry = listing_.entries[handed_out_++];
    // The count includes the entry from first(): with three entries the hook sees 2, then 3.
    if (on_next_) on_next_(handed_out_);
    return true;
  }

  // Does not call the hook, and needs a listing with at least one entry.
  void hand_out_first(platform::FoundEntry& entry) { entry = listing_.entries[handed_out_++]; }

 private:
  const ScriptedListing& listing_;
  const std::function<void(std::size_t)>& on_next_;
  std::atomic<int>& open_searches_;
  std::size_t handed_out_ = 0;
};

platform::FoundEntry entry_of(std::string name, std::uint32_t attributes, std::uint64_t size) {
  return platform::FoundEntry{std::move(name), attributes, size};
}

}  // namespace

ScriptedListing listed(std::vector<platform::FoundEntry> entries, std::uint32_t end_error) {
  return ScriptedListing{.first_error = 0, .entries = std::move(entries), .end_error = end_error};
}

ScriptedListing refused(std::uint32_t error) {
  return ScriptedListing{.first_error = error, .entries = {}, .end_error = 18};
}

platform::FoundEntry file_entry(std::string name, std::uint64_t size) { return entry_of(std::move(name), 0x20, size); }
platform::FoundEntry dir_entry(std::string name) { return entry_of(std::move(name), platform::kAttrDirectory, 0); }
platform::FoundEntry reparse_entry(std::string name) {
  return entry_of(std::move(name), platform::kAttrDirectory | platform::kAttrReparsePoint, 0);
}

std::vector<platform::FoundEntry> with_dots(std::vector<platform::FoundEntry> entries) {
  entries.insert(entries.begin(), {dir_entry("."), dir_entry("..")});
  return entries;
}

platform::SearchStart FakeDirSearch::first(const std::string& pattern, platform::FoundEntry& entry) {
  {
    // The lock covers only the record of patterns; listings is read without it, so tests must fill
    // it before searches start on other threads.
    std::lock_guard lock(mutex_);
    patterns_.push_back(pattern);
  }
  const auto found = listings.find(pattern);
  if (found == listings.end()) return {nullptr, 3};
  const ScriptedListing& listing = found->second;
  if (listing.first_error != 0) return {nullptr, listing.first_error};
  // With no first entry to hand out the search cannot start, and end_error goes unused.
  if (listing.entries.empty()) return {nullptr, 2};
  auto search = std::make_unique<FakeSearch>(listing, on_next, open_searches_);
  search->hand_out_first(entry);
  return {std::move(search), 0};
}

scanner::ListingSystem fake_system(std::shared_ptr<FakeDirSearch> search, std::shared_ptr<FakeClock> clock) {
  return {std::move(search), [clock] { return clock->now.load(); }};
}

std::vector<std::string> FakeDirSearch::patterns() const {
  std::lock_guard lock(mutex_);
  return patterns_;
}

}  // namespace test_support
