#pragma once
// The package information: names and the version read as a semantic version.

#include <string_view>

#include "shell/app_config.h"

namespace config {

// Throws std::invalid_argument when `version_text` is not a release version
// MAJOR.MINOR.PATCH.
shell::SemanticVersion read_package_version(std::string_view version_text);

shell::PackageInfo package_info(std::string_view product_name, std::string_view version_text);

}  // namespace config
