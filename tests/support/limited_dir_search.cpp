/*
 * Puts a ceiling on how many of the system's directory searches are open at once. The three ways
 * to start a search go through limited(), which takes a place in a shared count, starts the
 * system's search and wraps it. The wrapper's destructor gives the place back. A search handed in
 * as base or child is unwrapped first, so the system gets its own object.
 */
#include "support/limited_dir_search.h"

#include "platform/text/error_codes.h"

namespace test_support {
namespace {

// A search of the system's, counted until it closes.
class CountedSearch final : public platform::DirSearch {
 public:
  CountedSearch(std::unique_ptr<platform::DirSearch> inner, std::atomic<std::size_t>& open)
      : inner_(std::move(inner)), open_(open) {}
  ~CountedSearch() override { --open_; }
  CountedSearch(const CountedSearch&) = delete;
  CountedSearch& operator=(const CountedSearch&) = delete;

  bool next(platform::FoundEntry& entry, std::uint32_t& error) override { return inner_->next(entry, error); }
  std::optional<platform::FolderKey> key() const override { return inner_->key(); }
  platform::DirSearch& inner() { return *inner_; }

 private:
  std::unique_ptr<platform::DirSearch> inner_;
  // Lives in the LimitedDirSearch, which must outlive the searches it started.
  std::atomic<std::size_t>& open_;
};

// Throws std::bad_cast for a search that is not one of these wrappers.
platform::DirSearch& inner_of(platform::DirSearch& search) { return dynamic_cast<CountedSearch&>(search).inner(); }

}  // namespace

template <typename Start>
platform::SearchStart LimitedDirSearch::limited(Start start) {
  // Counting before checking keeps two threads from both taking the last place: with limit 2 and
  // two open, this gives 3 and is undone.
  const std::size_t opening = ++open_;
  if (opening > limit_) {
    --open_;
    ++refusals_;
    return {nullptr, platform::error_code::kTooManyOpenFiles};
  }
  std::size_t most = most_open_.load();
  // A failed exchange reloads `most`, so a larger value stored meanwhile ends the loop.
  while (opening > most && !most_open_.compare_exchange_weak(most, opening)) {
  }
  platform::SearchStart started = start(platform::system_dir_search());
  if (!started.search) {
    // No wrapper exists to give this place back.
    --open_;
    return started;
  }
  return {std::make_unique<CountedSearch>(std::move(started.search), open_), started.error};
}

platform::SearchStart LimitedDirSearch::first(const std::string& pattern, platform::FoundEntry& entry) {
  return limited([&](platform::DirSearchApi& system) { return system.first(pattern, entry); });
}

platform::SearchStart LimitedDirSearch::first_below(platform::DirSearch& base, std::string_view relative,
                                                    platform::FoundEntry& entry) {
  return limited([&](platform::DirSearchApi& system) { return system.first_below(inner_of(base), relative, entry); });
}

platform::SearchStart LimitedDirSearch::parent_of(platform::DirSearch& child, const platform::FolderKey& expected) {
  return limited([&](platform::DirSearchApi& system) { return system.parent_of(inner_of(child), expected); });
}

}  // namespace test_support
