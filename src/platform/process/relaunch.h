#pragma once
// Replacing the installed program file in one step, and starting the running
// program again, detached, never through a shell.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Writes `bytes` to a new file beside `target`, makes it executable with the
// target's permissions, flushes it and renames it over `target`. On failure
// `target` is left as it was and no new file remains. Returns the empty text
// on success, otherwise what failed.
std::string replace_program(const std::filesystem::path& target, std::string_view bytes);

// The arguments this process was started with, without the program name;
// none when they cannot be read.
std::optional<std::vector<std::string>> own_arguments();

// The program file now at the running program's path: after an update
// replaced the file, the new one. None when it cannot be found.
std::optional<std::filesystem::path> own_program_file();

// Starts `program` (an absolute path, not looked up on the search path) with
// `arguments` (without the program name), detached: neither waited for nor
// watched, standard streams to nowhere. The error text when it cannot start.
std::optional<std::string> relaunch_program(const std::filesystem::path& program,
                                            const std::vector<std::string>& arguments);

// Starts the running program's file again with the arguments this process
// was started with. After an update replaced the file, the new file at the
// same path is started. The caller then ends the process; a single-instance
// listener must be destroyed before this call, or the new process would hand
// over to this one.
std::optional<std::string> relaunch_self();

}  // namespace platform
