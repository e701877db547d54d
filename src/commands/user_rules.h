#pragma once
// The user's cleanup rules file beside the program, handed to the page unread.

#include <filesystem>

#include "shell/app.h"

namespace commands {

// The JSON array in `rules.json` beside the running program, elements
// unchanged and in file order; an empty array when there is no such file or
// it holds anything but exactly one JSON array.
shell::Json load_user_rules();

// The same for the file at `path`.
shell::Json read_rules_array(const std::filesystem::path& path);

}  // namespace commands
