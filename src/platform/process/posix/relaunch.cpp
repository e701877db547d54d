#include "platform/process/relaunch.h"

#include <fstream>
#include <iterator>

#include "platform/process/executable_path.h"
#include "platform/process/spawn.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// The system marks the link to a program file that was replaced or removed.
constexpr std::string_view kDeletedMark = " (deleted)";

}  // namespace

std::optional<fs::path> own_program_file() {
  std::optional<fs::path> path = executable_path();
  if (!path) return std::nullopt;
  std::error_code error;
  if (fs::exists(*path, error)) return path;
  const std::string& text = path->native();
  if (!text.ends_with(kDeletedMark)) return path;
  return fs::path(text.substr(0, text.size() - kDeletedMark.size()));
}

std::optional<std::vector<std::string>> own_arguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  if (!in) return std::nullopt;
  const std::string text(std::istreambuf_iterator<char>(in), {});
  std::vector<std::string> arguments;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\0', start);
    arguments.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (!arguments.empty()) arguments.erase(arguments.begin());
  return arguments;
}

std::optional<std::string> relaunch_program(const fs::path& program, const std::vector<std::string>& arguments) {
  if (!program.is_absolute()) return "not an absolute program path: " + program.string();
  return spawn_detached(program.string(), arguments);
}

std::optional<std::string> relaunch_self() {
  const std::optional<fs::path> program = own_program_file();
  if (!program) return std::string("cannot find the running program's file");
  const std::optional<std::vector<std::string>> arguments = own_arguments();
  if (!arguments) return std::string("cannot read the running program's arguments");
  return relaunch_program(*program, *arguments);
}

}  // namespace platform
