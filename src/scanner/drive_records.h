#pragma once
// The present drives as the records the pages list, with each kind's display text.

#include <string>
#include <vector>

#include "platform/drives/drives.h"
#include "scanner/records.h"

namespace scanner {

// The fixed display text of a drive kind.
std::string kind_text(platform::DriveKind kind);

std::vector<DriveInfo> drive_records();

}  // namespace scanner
