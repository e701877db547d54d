/*
 * Shows a file or folder to the user by asking the desktop's file manager over D-Bus and, when
 * that call does not end with exit code 0, starting xdg-open on a folder instead. The D-Bus route
 * waits for gdbus to end, while the opener is started detached. The returned Launch names the
 * program that was used.
 */
#include "platform/file_manager.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/file_uri.h"
#include "platform/path_parent.h"
#include "platform/posix/run_program.h"
#include "platform/spawn.h"

namespace platform {
namespace {

constexpr const char* kDbusCall = "gdbus";
constexpr const char* kOpener = "xdg-open";

std::string absolute_text(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.string();
}

// Calls `method` of the file manager service with the URI of `path`; true
// when the service took the call.
bool ask_file_manager(const char* method, const std::string& path) {
  const std::string uris = "['" + file_uri(absolute_text(path)) + "']";
  const ProgramRun run = run_program(kDbusCall, {"call", "--session", "--timeout", "5", "--dest",
                                                 "org.freedesktop.FileManager1", "--object-path",
                                                 "/org/freedesktop/FileManager1", "--method",
                                                 std::string("org.freedesktop.FileManager1.") + method, uris, ""});
  // An unset exit code, as when gdbus is not found or dies of a signal, compares unequal to 0 and
  // so leads to the opener too.
  return run.exit_code == 0;
}

Launch open_with_opener(const std::string& folder) { return {kOpener, spawn_detached(kOpener, {folder})}; }

}  // namespace

Launch reveal_in_file_manager(const std::string& path) {
  if (ask_file_manager("ShowItems", path)) return {kDbusCall, std::nullopt};
  // The opener gets the parent folder, because xdg-open on the file itself would open it in its
  // own application.
  return open_with_opener(posix_lexical_parent(absolute_text(path)).value_or("/"));
}

Launch open_in_file_manager(const std::string& folder) {
  if (ask_file_manager("ShowFolders", folder)) return {kDbusCall, std::nullopt};
  return open_with_opener(folder);
}

}  // namespace platform
