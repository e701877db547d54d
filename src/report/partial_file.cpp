/*
 * Names temporary files for reports and clears out old ones. completed_name_of takes apart what
 * partial_path_for builds, so both have to change together. remove_stale_partials walks a folder,
 * lets the caller choose by completed name, and deletes what is old enough.
 */
#include "report/partial_file.h"

#include <algorithm>
#include <random>
#include <system_error>
#include <type_traits>

#include <fmt/format.h>

namespace report {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPartialEnd = ".part";
constexpr std::size_t kTokenDigits = 16;

bool is_lower_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// The file name of `path` when it is plain ASCII; partial names always are.
std::optional<std::string> ascii_name(const fs::path& path) {
  const fs::path name = path.filename();
  const auto& native = name.native();
  const bool ascii = std::all_of(native.begin(), native.end(),
                                 [](auto c) { return static_cast<std::make_unsigned_t<decltype(c)>>(c) < 0x80; });
  if (!ascii) return std::nullopt;
  return std::string(native.begin(), native.end());
}

bool is_stale_partial(const fs::directory_entry& entry, const std::function<bool(std::string_view)>& wanted,
                      fs::file_time_type written_before) {
  const auto name = ascii_name(entry.path());
  if (!name) return false;
  const auto completed = completed_name_of(*name);
  if (!completed || !wanted(*completed)) return false;
  std::error_code error;
  // A symbolic link is not followed and fails this test, as does an entry whose status cannot be
  // read.
  if (!fs::is_regular_file(entry.symlink_status(error))) return false;
  const fs::file_time_type written = entry.last_write_time(error);
  // The error has to be checked, because a failed read yields the earliest possible time, which
  // would count as old.
  return !error && written <= written_before;
}

}  // namespace

fs::path partial_path_for(const fs::path& path) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  // For report.csv and the random number 255 the name is .report.csv.00000000000000ff.part; zero
  // padding keeps the token at 16 digits.
  fs::path name(".");
  name += path.filename();
  name += fmt::format(".{:016x}{}", random(), kPartialEnd);
  return path.parent_path() / name;
}

std::optional<std::string> completed_name_of(std::string_view name) {
  // "." + completed name + "." + token + ".part", the completed name not empty.
  constexpr std::size_t kFixed = 1 + 1 + kTokenDigits + kPartialEnd.size();
  // The length test comes first, so that the subtractions below cannot wrap around.
  if (name.size() <= kFixed || !name.starts_with('.') || !name.ends_with(kPartialEnd)) return std::nullopt;
  const std::string_view token = name.substr(name.size() - kPartialEnd.size() - kTokenDigits, kTokenDigits);
  if (!std::all_of(token.begin(), token.end(), is_lower_hex)) return std::nullopt;
  if (name[name.size() - kPartialEnd.size() - kTokenDigits - 1] != '.') return std::nullopt;
  // A partial name for report.csv has 33 characters; less the 23 fixed ones, that leaves the 10 of
  // report.csv.
  return std::string(name.substr(1, name.size() - kFixed));
}

std::vector<fs::path> remove_stale_partials(const fs::path& folder, const std::function<bool(std::string_view)>& wanted,
                                            std::chrono::seconds stale_after) {
  const fs::file_time_type written_before = fs::file_time_type::clock::now() - stale_after;
  std::vector<fs::path> stale;
  std::error_code error;
  for (fs::directory_iterator entries(folder, error), end; !error && entries != end; entries.increment(error)) {
    // Deletion waits until the walk is over, so that this function does not change the folder
    // under the iterator.
    if (is_stale_partial(*entries, wanted, written_before)) stale.push_back(entries->path());
  }
  std::vector<fs::path> removed;
  for (const fs::path& path : stale) {
    std::error_code remove_error;
    // remove returns false for a file that is already gone, so the result lists only files deleted
    // here. A failure does not stop the rest.
    if (fs::remove(path, remove_error)) removed.push_back(path);
  }
  return removed;
}

}  // namespace report
