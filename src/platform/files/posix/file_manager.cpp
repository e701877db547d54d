#include "platform/files/file_manager.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/files/file_uri.h"
#include "platform/files/path_parent.h"
#include "platform/process/posix/run_program.h"

namespace platform {
namespace {

constexpr const char* kDbusCall = "gdbus";
constexpr const char* kOpener = "xdg-open";

std::string absolute_text(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.string();
}

// Asks the file manager service to run `method` on the URI of `path`; when
// the service is missing, refuses or does not answer, xdg-open opens
// `folder`. Nothing waits for either here.
Launch ask_file_manager(const char* method, const std::string& path, const std::string& folder) {
  const std::string uris = "['" + file_uri(absolute_text(path)) + "']";
  return spawn_with_fallback(
      {kDbusCall,
       {"call", "--session", "--timeout", "5", "--dest", "org.freedesktop.FileManager1", "--object-path",
        "/org/freedesktop/FileManager1", "--method", std::string("org.freedesktop.FileManager1.") + method, uris, ""}},
      {kOpener, {folder}});
}

}  // namespace

Launch reveal_in_file_manager(const std::string& path) {
  return ask_file_manager("ShowItems", path, posix_lexical_parent(absolute_text(path)).value_or("/"));
}

Launch open_in_file_manager(const std::string& folder) { return ask_file_manager("ShowFolders", folder, folder); }

}  // namespace platform
