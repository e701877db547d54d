/*
 * Checks a table of errno values against their Windows codes; several may share one, as EACCES and
 * EPERM share 5.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/text/error_codes.h"

namespace {

TEST(ErrnoMapping, MapsToTheNearestWindowsCode) {
  const std::pair<int, std::uint32_t> cases[] = {
      {0, 0}, {ENOENT, 3}, {EACCES, 5}, {EPERM, 5}, {ENOTDIR, 267}, {EBUSY, 32}, {EIO, 1117}, {EINVAL, 31},
  };
  for (const auto& [errno_value, code] : cases) EXPECT_EQ(platform::error_code::from_errno(errno_value), code);
}

}  // namespace
