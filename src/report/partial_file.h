#pragma once
// The hidden name under which a report file is written until it is complete,
// and the removal of such files that an export which never ended left behind.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace report {

// A hidden name beside `path` that no other writer picks:
// "." + its name + "." + 16 hexadecimal digits + ".part".
std::filesystem::path partial_path_for(const std::filesystem::path& path);

// The name of the file that `name` is the partial of; none when `name` is
// not a partial's name.
std::optional<std::string> completed_name_of(std::string_view name);

// Removes the partials in `folder` (regular files only) whose completed name
// `wanted` accepts and that were last written `stale_after` or longer ago,
// so that none still being written is met. A folder or entry that cannot be
// read, or a file that cannot be removed, is left for a later call. Answers
// the paths removed.
std::vector<std::filesystem::path> remove_stale_partials(const std::filesystem::path& folder,
                                                         const std::function<bool(std::string_view)>& wanted,
                                                         std::chrono::seconds stale_after);

}  // namespace report
