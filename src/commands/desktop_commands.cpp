/*
 * Carries out desktop actions and answers with plain values or nothing rather than errors. Showing
 * entries goes through a FileManager passed in by the caller, so the launching can be substituted.
 * open_log_dir only looks up the configured folder and leaves the work to open_log_folder. Rules
 * that cannot be read become an empty array.
 */
#include "commands/desktop_commands.h"

#include <system_error>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "commands/command_support.h"
#include "platform/files/path_parent.h"
#include "rules/rules_file.h"
#include "vy_kit/logging/logging.h"

namespace commands {
namespace {

void append_escaped(std::string& out, char c) {
  switch (c) {
    case '\\': out += "\\\\"; return;
    case '"': out += "\\\""; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    case '\0': out += "\\0"; return;
    default: break;
  }
  const auto byte = static_cast<unsigned char>(c);
  if (byte < 0x20 || byte == 0x7F) {
    out += fmt::format("\\u{{{:x}}}", byte);
  } else {
    out += c;
  }
}

}  // namespace

void open_explorer(const std::string& path, const FileManager& file_manager) {
  if (entry_exists(path)) {
    file_manager.reveal(path);
  } else if (const std::optional<std::string> parent = platform::lexical_parent(path)) {
    file_manager.open_folder(*parent);
  }
}

bool open_log_dir(const FileManager& file_manager) { return open_log_folder(vy_kit::logging::log_dir(), file_manager); }

bool open_log_folder(const std::optional<std::string>& folder, const FileManager& file_manager) {
  if (!folder) {
    vy_kit::logging::emit("ERROR", "open_log_dir: logging not initialized, nothing to open");
    return false;
  }
  std::error_code ignored;
  // A creation error is dropped here; the result of the launch below decides the answer.
  std::filesystem::create_directories(path_of_text(*folder), ignored);
  const platform::Launch launch = file_manager.open_folder(*folder);
  if (launch.error) {
    vy_kit::logging::emit("ERROR", fmt::format("open_log_dir: spawn {} for {} failed: {}", launch.program,
                                               debug_quoted(*folder), *launch.error));
    return false;
  }
  vy_kit::logging::emit("INFO", fmt::format("open_log_dir: revealed {} via {}", debug_quoted(*folder), launch.program));
  return true;
}

void debug_log(const std::string& msg) {
  // Passed as a string view, not as a format, so braces in the message stay as they are.
  if (const auto logger = spdlog::get(kFrontendTarget)) logger->info(std::string_view(msg));
}

std::string debug_quoted(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) append_escaped(quoted, c);
  quoted += '"';
  return quoted;
}

shell::Json load_user_rules() {
  const auto file = rules::rules_file_beside_program();
  const auto array = file ? rules::read_rules_array(*file) : std::nullopt;
  return array.value_or(shell::Json::array());
}

}  // namespace commands
