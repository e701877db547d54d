/*
 * On Windows "~" is an ordinary character in names.
 */
#include "platform/files/home_folder.h"

namespace platform {

std::string expand_home(const std::string& path) { return path; }

}  // namespace platform
