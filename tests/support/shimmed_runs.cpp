/*
 * Builds the shell text that preloads the listing shim, runs a command under it and parses the
 * report the shim writes at exit. When the shim sits in the test's own process, its counters are
 * read directly through looked-up symbols instead.
 */
#include "support/shimmed_runs.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/outside_count.h"
#include "support/temp_tree.h"

namespace test_support {

std::optional<ShimSeen> preloaded_shim_seen() {
  using Count = long (*)();
  // Looked up at run time, so the test program links without the shim.
  const auto refused = reinterpret_cast<Count>(dlsym(RTLD_DEFAULT, "vt_shim_refused_openat2"));
  const auto longest = reinterpret_cast<Count>(dlsym(RTLD_DEFAULT, "vt_shim_longest_relative_open"));
  if (refused == nullptr || longest == nullptr) return std::nullopt;
  return ShimSeen{refused(), longest()};
}

void expect_openat2_refused_when_told() {
  if (std::getenv("VT_REFUSE_OPENAT2") == nullptr) return;
  const auto seen = preloaded_shim_seen();
  ASSERT_TRUE(seen) << "told to refuse openat2, yet the shim is not preloaded";
  EXPECT_GT(seen->refused_openat2, 0) << "the shim never refused openat2";
}

ShimmedRun run_with_listing_shim(const std::string& settings, const std::string& command) {
  // Removed on return, so the report has to be parsed before that.
  const TempTree scratch;
  const std::string report = scratch.path("shim-report");
  ShimmedRun run;
  // The assignments are a prefix in shell text: given `a | b`, they reach only `a`.
  run.output = command_output(with_listing_shim(settings, report) + " " + command);
  run.seen = shim_report(report);
  return run;
}

std::string with_listing_shim(const std::string& settings, const std::string& report) {
  return "LD_PRELOAD=" VT_LISTING_SHIM " VT_SHIM_REPORT='" + report + "' " + settings;
}

std::optional<ShimSeen> shim_report(const std::string& report) {
  std::ifstream in(report);
  ShimSeen seen;
  std::string refused, longest;
  // The report's single space splits it into two words; a missing file or a malformed word gives
  // nothing.
  if (in >> refused >> longest && std::sscanf(refused.c_str(), "refused_openat2=%ld", &seen.refused_openat2) == 1 &&
      std::sscanf(longest.c_str(), "longest_relative_open=%ld", &seen.longest_relative_open) == 1) {
    return seen;
  }
  return std::nullopt;
}

}  // namespace test_support
