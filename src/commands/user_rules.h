#pragma once
// The user's cleanup rules file beside the program, handed to the page unread.

#include "shell/app.h"

namespace commands {

// The JSON array in `rules.json` beside the running program, elements
// unchanged and in file order; an empty array when there is no such file or
// the rules file reader refuses it.
shell::Json load_user_rules();

}  // namespace commands
