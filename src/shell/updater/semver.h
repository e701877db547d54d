#pragma once
// Semantic versions: MAJOR.MINOR.PATCH with optional pre-release and build parts.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace updater {

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre_release;  // dot-separated identifiers; empty for a release
};

// Accepts an optional leading "v"; build metadata after "+" is checked and dropped.
std::optional<SemVer> parse_semver(std::string_view text);

// Precedence order; build metadata plays no part.
std::strong_ordering compare(const SemVer& a, const SemVer& b);

}  // namespace updater
