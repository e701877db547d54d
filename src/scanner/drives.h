#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/drives.h"
#include "scanner/records.h"

namespace scanner {

// The fixed display text of a drive kind.
std::string kind_text(platform::DriveKind kind);

std::vector<DriveInfo> list_drives();

// The process's working set in whole MiB, 0 when it cannot be read.
std::uint64_t rss_mb();

}  // namespace scanner
