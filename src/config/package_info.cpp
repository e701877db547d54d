/*
 * Builds the package record from a product name and a version text.
 */
#include "config/package_info.h"

#include <stdexcept>
#include <string>

#include "shell/updater/semver.h"

namespace config {

namespace {
constexpr std::string_view kPackageName = "zov-app";
}

shell::SemanticVersion read_package_version(std::string_view version_text) {
  const auto version = updater::parse_semver(version_text);
  // A text that parses but has a pre-release part is refused as well: "1.2.0-beta.1" throws, while
  // "1.2.0" gives 1, 2 and 0.
  if (!version || !version->pre_release.empty()) {
    throw std::invalid_argument("package version \"" + std::string(version_text) + "\" is not a release version");
  }
  return {version->major, version->minor, version->patch};
}

shell::PackageInfo package_info(std::string_view product_name, std::string_view version_text) {
  return {std::string(product_name), read_package_version(version_text), std::string(kPackageName)};
}

}  // namespace config
