#pragma once
// The listing shim (listing_shim.cpp, preloaded) seen from a test: commands
// run with it, and what it saw in them or in this process.

#include <optional>
#include <string>

namespace test_support {

struct ShimSeen {
  long refused_openat2 = 0;
  long longest_relative_open = 0;  // bytes of the longest path opened below an open folder
};

// What the shim preloaded into this process saw; nothing when it is not preloaded.
std::optional<ShimSeen> preloaded_shim_seen();

// When this process runs with the shim told to refuse openat2, checks that it did.
void expect_openat2_refused_when_told();

struct ShimmedRun {
  std::string output;  // standard output
  std::optional<ShimSeen> seen;
};

// Runs the shell command `command` with the shim preloaded and `settings`
// ("VT_...=..." assignments) in its environment.
ShimmedRun run_with_listing_shim(const std::string& settings, const std::string& command);

// The environment assignments that preload the shim with `settings`, telling
// what it saw in the file `report`.
std::string with_listing_shim(const std::string& settings, const std::string& report);

// What a shimmed command told in the file `report`; nothing when it wrote none.
std::optional<ShimSeen> shim_report(const std::string& report);

}  // namespace test_support
