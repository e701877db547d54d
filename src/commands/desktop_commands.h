#pragma once
// What only the native side can do on the desktop: show entries in the file
// manager, open the log folder, write the pages' lines into the log, hand
// the user's cleanup rules file beside the program to the page unread.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/file_manager.h"
#include "shell/app.h"

namespace commands {

// How entries are shown; tests substitute it.
struct FileManager {
  std::function<platform::Launch(const std::string&)> reveal = platform::reveal_in_file_manager;
  std::function<platform::Launch(const std::string&)> open_folder = platform::open_in_file_manager;
};

// Reveals an existing entry in its folder; for a missing one opens its
// lexical parent, and does nothing when it has none. Failures are ignored.
void open_explorer(const std::string& path, const FileManager& file_manager = {});

// Opens the log folder (created first when missing); false when the log was
// never set up or the file manager could not be started.
bool open_log_dir(const FileManager& file_manager = {});
bool open_log_folder(const std::optional<std::string>& folder, const FileManager& file_manager);

// One INFO record with target `frontend` and `msg` as its whole message.
void debug_log(const std::string& msg);

// `text` in double quotes with backslashes, quotes and control characters escaped.
std::string debug_quoted(std::string_view text);

// The JSON array in `rules.json` beside the running program, elements
// unchanged and in file order; an empty array when there is no such file or
// the rules file reader refuses it.
shell::Json load_user_rules();

}  // namespace commands
