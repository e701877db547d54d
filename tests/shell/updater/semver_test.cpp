/*
 * Pins down which texts parse as a version and how parsed versions rank. The ordering test parses
 * both sides before comparing, so it depends on the parser accepting its texts.
 */
#include "shell/updater/semver.h"

#include <gtest/gtest.h>

namespace updater {
namespace {

TEST(SemVer, ReadsCoreAndPreRelease) {
  const auto version = parse_semver("v1.20.3-beta.2+build.7");
  ASSERT_TRUE(version);
  EXPECT_EQ(version->major, 1u);
  EXPECT_EQ(version->minor, 20u);
  EXPECT_EQ(version->patch, 3u);
  // The pre-release is split at its dots and kept as text, even the "2"; "+build.7" must not show
  // up in it.
  EXPECT_EQ(version->pre_release, (std::vector<std::string>{"beta", "2"}));
}

TEST(SemVer, RefusesMalformedText) {
  // The last text has a major number too large for 64 bits, which must be refused rather than wrap
  // around.
  for (const char* text : {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.2.x", "1.2.3-", "1.2.3-a..b", "1.2.3-01", "1.2.3+",
                           "1.2.3-a_b", " 1.2.3", "1.2.-3", "99999999999999999999.0.0"}) {
    EXPECT_FALSE(parse_semver(text)) << text;
  }
}

// Each pair in ascending order.
TEST(SemVer, OrdersByPrecedence) {
  // Numeric parts rank by value, so beta.2 comes before beta.11 although text order would reverse
  // them.
  const std::pair<const char*, const char*> ascending[] = {
      {"0.9.11", "0.9.12"},
      {"0.9.11", "0.10.0"},
      {"0.9.11", "1.0.0"},
      {"0.9.9", "0.9.10"},
      {"1.0.0-alpha", "1.0.0"},
      {"1.0.0-alpha", "1.0.0-alpha.1"},
      {"1.0.0-alpha.1", "1.0.0-alpha.beta"},
      {"1.0.0-beta.2", "1.0.0-beta.11"},
      {"1.0.0-rc.1", "1.0.0"},
      {"1.0.0-2", "1.0.0-10"},
  };
  for (const auto& [lower, higher] : ascending) {
    const auto a = parse_semver(lower);
    const auto b = parse_semver(higher);
    ASSERT_TRUE(a && b) << lower << " " << higher;
    // Both directions are checked, so a compare that favours one side cannot pass.
    EXPECT_EQ(compare(*a, *b), std::strong_ordering::less) << lower << " < " << higher;
    EXPECT_EQ(compare(*b, *a), std::strong_ordering::greater) << higher << " > " << lower;
  }
  EXPECT_EQ(compare(*parse_semver("1.2.3+a"), *parse_semver("v1.2.3+b")), std::strong_ordering::equal);
}

}  // namespace
}  // namespace updater
